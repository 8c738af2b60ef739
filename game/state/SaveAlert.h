#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Script.h"

#include <cstdint>
#include <string>

namespace woolly {

class ComponentRegistry;
class GameObject;
struct PrefDamage;
class Text;
class Texts;

// Tells the player, once a run, what became of their saved progress, in pop-ups over every
// scene in the look of the game's other pop-ups, each closed by its OK button:
// - saved progress was found damaged and set aside, and what was kept (the damaged part is kept
//   aside on the device, never deleted);
// - progress cannot be saved on this device (the store could not be opened for writing, the
//   disk refuses writes, another copy of the game holds the store).
// The first shows first; the second after it is closed. Lives across scene loads with its canvas.
class SaveAlert : public Script {
  public:
    static void bind(ComponentRegistry& registry);

    Ref<GameObject> Pop;        // progress cannot be saved, hidden until needed
    Ref<Text> Message;          // its message
    Ref<GameObject> DamagedPop; // saved progress was damaged, hidden until needed
    Ref<Text> DamagedMessage;   // its message

    void OnOk();
    void OnDamagedOk();

    // The parts of the saved progress `damage` touches, in the words of `texts`' language:
    // "your coins and your levels".
    static std::string damagedParts(const PrefDamage& damage, const Texts& texts);

  protected:
    void onFrame() override;

  private:
    void tellDamage(const PrefDamage& damage);

    bool toldDamage_ = false;
    std::uint64_t damageToldIn_ = 0; // the serial of the texts' language the message was put in
    bool told_ = false;
};

} // namespace woolly
