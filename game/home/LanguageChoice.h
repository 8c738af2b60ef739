#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

namespace woolly {

class Text;

// The settings' language button. Its label names the run's language in that language
// ("Deutsch"); a tap moves on to the next language the game speaks (after the last, English
// again), shows every text in it at once and keeps the choice in the store under "Language", so
// that the next start speaks it too, whatever the device's language.
class LanguageChoice : public Script {
  public:
    Ref<Text> Label;

    void Next();

  protected:
    void onEnable() override;

  private:
    void showName();
};

} // namespace woolly
