#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScheduledScript.h"

#include <string>
#include <vector>

namespace woolly {

class AudioSource;
class Text;

// The art gallery's pages, made from the game's libraries when the scene starts: first the
// scene's own showcase (fonts, fills, buttons), then every sprite of the sprite library by
// folder (its box and pivot marked), every animation of every rig playing, and a button for
// every sound recipe (and one that plays them all in turn). "Next" and "Back" page through
// and wrap around; the page's title is the text "PageTitle".
class ArtGallery : public ScheduledScript {
  public:
    // Scene data: the objects of the showcase page, hidden on the others.
    std::vector<Ref<GameObject>> Showcase;

    struct Page {
        enum class Kind { Showcase, Sprites, Rig, Sounds };
        Kind kind = Kind::Showcase;
        std::string rig;                // Rig: the rig whose animations these are
        std::vector<std::string> items; // sprite, animation or clip names
        std::string title;
    };

    void NextPage();
    void PreviousPage();
    // Plays every clip of the current sound page, one after the other.
    void PlayAll();

    const std::vector<Page>& pages() const { return pages_; }
    int page() const { return page_; }
    void showPage(int index);

  protected:
    void onFirstFrame() override;

  private:
    void makePages();
    void makeBar();
    GameObject* makeContent();
    void fillSprites(GameObject* content, const Page& page);
    void fillRig(GameObject* content, const Page& page);
    void fillSounds(GameObject* content, const Page& page);
    void play(const std::string& clip);

    std::vector<Page> pages_;
    int page_ = -1;
    Ref<GameObject> canvas_;
    Ref<GameObject> content_;
    Ref<Text> title_;
    Ref<AudioSource> voice_;
};

} // namespace woolly
