/*
 * Builds a browsable gallery of the game's art, rigs and sounds out of UI objects made at run
 * time. makePages first sorts everything into a list of page descriptions, makeBar then creates
 * the canvases, navigation buttons, title and a single audio source, and showPage turns one
 * description into objects. Only the current page's objects exist: each change of page destroys
 * the old content and fills a new one by the page's kind. The showcase page is the exception, as
 * its objects are supplied from outside and merely switched on and off.
 */
#include "game/gallery/ArtGallery.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/skeletal/SkeletalSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace woolly {

namespace {

// The page sizes go with the column counts written into the fill methods: 5 for sprites, 3 for
// figures, 4 for sounds. Change one without the other and cells run off the screen or leave gaps.
constexpr std::size_t kSpritesPerPage = 15; // 5 x 3
constexpr std::size_t kFiguresPerPage = 6;  // 3 x 2
constexpr std::size_t kSoundsPerPage = 32;  // 4 x 8
constexpr Color kInk{0.17f, 0.14f, 0.14f, 1};

// A UI object under `parent` whose rectangle is centred on `centre` (canvas units from the
// bottom left of the screen).
GameObject* place(Engine& engine, GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
    GameObject* o = engine.createObject(name, parent);
    auto* rect = o->add<UIRect>();
    // Both anchors sit at the parent's bottom left corner, so positions count from the parent and
    // not from the screen. A label at {100, 47} therefore lies near the middle of its 200 by 86
    // button.
    rect->setAnchors({0, 0}, {0, 0});
    rect->setSizeDelta(size);
    rect->setAnchoredPosition(centre);
    return o;
}

Text* label(GameObject* o, const std::string& text, float size) {
    auto* t = o->add<Text>();
    t->setFontSize(size);
    t->setColor(kInk);
    t->setText(text);
    return t;
}

// Takes a zero-based start and gives a one-based span: from 15, count 15 and total 40 make "16-30
// of 40".
std::string range(std::size_t from, std::size_t count, std::size_t total) {
    return std::to_string(from + 1) + "-" + std::to_string(from + count) + " of " + std::to_string(total);
}

} // namespace

void ArtGallery::onFirstFrame() {
    // The order matters: showPage needs the list from makePages and returns at once without the
    // canvas that makeBar creates.
    makePages();
    makeBar();
    showPage(0);
}

void ArtGallery::makePages() {
    pages_.clear();
    pages_.push_back({Page::Kind::Showcase, "", {}, "Showcase: fonts, fills and buttons"});
    if (const SpriteLibrary* sprites = Renderer::of(engine()).sprites()) {
        std::vector<std::string> names = sprites->names();
        // Sorting by folder alone, and stably, groups the sprites by folder while keeping the
        // library's order within each one.
        std::stable_sort(names.begin(), names.end(), [sprites](const std::string& a, const std::string& b) {
            return sprites->folderOf(a) < sprites->folderOf(b);
        });
        // Cuts the names into runs of 15, the last one shorter: 40 sprites give pages of 15, 15
        // and 10.
        for (std::size_t i = 0; i < names.size(); i += kSpritesPerPage) {
            Page p{Page::Kind::Sprites, "", {}, ""};
            p.items.assign(names.begin() + static_cast<std::ptrdiff_t>(i),
                           names.begin() +
                               static_cast<std::ptrdiff_t>(std::min(names.size(), i + kSpritesPerPage)));
            std::vector<std::string> folders;
            for (const auto& n : p.items) {
                const std::string f = sprites->folderOf(n).empty() ? "(made in code)" : sprites->folderOf(n);
                if (std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
            }
            p.title = "Sprites " + range(i, p.items.size(), names.size()) + ":";
            // The first folder follows the colon after a space, later ones after a comma, as in
            // "Sprites 1-15 of 40: a, b".
            for (std::size_t k = 0; k < folders.size(); ++k)
                p.title += (k ? ", " : " ") + folders[k];
            pages_.push_back(std::move(p));
        }
    }
    RigLibrary& rigs = SkeletalSystem::of(engine()).rigs();
    for (const auto& rigName : rigs.names()) {
        std::string error;
        const Rig* rig = rigs.find(rigName, &error);
        // A rig that can't be found gets no pages, and neither does one without animations, since
        // the loop below then never runs.
        if (!rig) continue;
        std::vector<std::string> anims;
        for (const auto& a : rig->animations)
            anims.push_back(a.name);
        for (std::size_t i = 0; i < anims.size(); i += kFiguresPerPage) {
            Page p{Page::Kind::Rig, rigName, {}, ""};
            p.items.assign(anims.begin() + static_cast<std::ptrdiff_t>(i),
                           anims.begin() +
                               static_cast<std::ptrdiff_t>(std::min(anims.size(), i + kFiguresPerPage)));
            p.title = "Rig " + rigName + ": animations " + range(i, p.items.size(), anims.size());
            pages_.push_back(std::move(p));
        }
    }
    if (auto* audio = engine().system<AudioSystem>()) {
        const std::vector<std::string> clips = audio->library().names();
        for (std::size_t i = 0; i < clips.size(); i += kSoundsPerPage) {
            Page p{Page::Kind::Sounds, "", {}, ""};
            p.items.assign(clips.begin() + static_cast<std::ptrdiff_t>(i),
                           clips.begin() +
                               static_cast<std::ptrdiff_t>(std::min(clips.size(), i + kSoundsPerPage)));
            p.title = "Sounds " + range(i, p.items.size(), clips.size()) + ": tap one to hear it";
            pages_.push_back(std::move(p));
        }
    }
    // The page numbers are added last because the total isn't known until all kinds have been
    // gathered.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        pages_[i].title = std::to_string(i + 1) + "/" + std::to_string(pages_.size()) + " " + pages_[i].title;
}

void ArtGallery::makeBar() {
    Engine& e = engine();
    // The pages under the bar: two canvases, the bar's drawn over the pages'.
    GameObject* canvas = nullptr;
    // The pages' canvas is kept in canvas_, while the local pointer ends the loop on the bar's
    // canvas, which the buttons and title below use as their parent.
    for (int order : {10, 11}) {
        canvas = e.createObject(order == 10 ? "GalleryPages" : "GalleryBar", &object());
        auto* c = canvas->add<Canvas>();
        c->setScreenSpace(true);
        // The gallery lays its pages out on the whole screen, banner strip included.
        c->setFullScreen(true);
        c->setSortingOrder(order);
        if (order == 10) canvas_ = canvas->ref();
    }
    GameObject* voice = e.createObject("Voice", &object());
    voice->add<AudioSource>();
    voice_ = voice->getRef<AudioSource>();
    struct Nav {
        const char* name;
        const char* caption;
        float x;
        bool next;
    };
    // Top right: the showcase's sky there is empty, and the ad banner takes the bottom.
    for (const Nav& n : {Nav{"PrevPageBtn", "Back", 1575, false}, Nav{"NextPageBtn", "Next", 1795, true}}) {
        GameObject* b = place(e, canvas, n.name, {n.x, 1025}, {200, 86});
        b->add<Image>()->setSprite("Button");
        // Copied out so that the listener holds its own value; n refers to an element of a list
        // that is gone once the loop ends.
        const bool next = n.next;
        b->add<Button>()->addListener([this, next] { next ? NextPage() : PreviousPage(); });
        auto* caption = label(place(e, b, "Label", {100, 47}, {200, 86}), n.caption, 36);
        caption->setColor({1, 1, 1, 1});
        caption->setBold(true);
    }
    GameObject* title = place(e, canvas, "PageTitle", {1440, 945}, {900, 50});
    Text* t = label(title, "", 30);
    t->setAlignment("right");
    t->setColor({1, 1, 1, 1});
    t->setOutline(true);
    t->setOutlineColor(kInk);
    title_ = title->getRef<Text>();
}

void ArtGallery::NextPage() {
    if (!pages_.empty()) showPage((page_ + 1) % static_cast<int>(pages_.size()));
}

// The page count is added before subtracting so the remainder can't be negative: from page 0 of 9,
// (0 + 9 - 1) % 9 gives 8, the last page.
void ArtGallery::PreviousPage() {
    if (!pages_.empty())
        showPage((page_ + static_cast<int>(pages_.size()) - 1) % static_cast<int>(pages_.size()));
}

GameObject* ArtGallery::makeContent() {
    // Centred at {960, 540} with the full 1920 by 1080 size, the content has its bottom left
    // corner at the canvas origin, so its children can use screen positions directly.
    GameObject* content = place(engine(), canvas_.get(), "Page", {960, 540}, {1920, 1080});
    GameObject* back = place(engine(), content, "Backdrop", {960, 540}, {1920, 1080});
    auto* img = back->add<Image>();
    img->setColor({0.87f, 0.91f, 0.94f, 1});
    img->setRaycastTarget(false);
    return content;
}

void ArtGallery::showPage(int index) {
    if (index < 0 || index >= static_cast<int>(pages_.size()) || !canvas_) return;
    // Ends a PlayAll run from the page being left, which would otherwise go on playing its clips
    // over the new page.
    stopAllRoutines();
    if (content_) {
        // Switched off before being destroyed, so the old page is out of sight whenever the
        // destruction takes effect.
        content_->setActive(false);
        engine().destroy(content_.get());
        content_ = {};
    }
    page_ = index;
    const Page& p = pages_[static_cast<std::size_t>(index)];
    for (auto& o : Showcase)
        if (o) o->setActive(p.kind == Page::Kind::Showcase);
    if (p.kind != Page::Kind::Showcase) {
        GameObject* content = makeContent();
        content_ = content->ref();
        if (p.kind == Page::Kind::Sprites) fillSprites(content, p);
        if (p.kind == Page::Kind::Rig) fillRig(content, p);
        if (p.kind == Page::Kind::Sounds) fillSounds(content, p);
    }
    if (title_) title_->setText(p.title);
}

void ArtGallery::fillSprites(GameObject* content, const Page& page) {
    Engine& e = engine();
    const SpriteLibrary* sprites = Renderer::of(e).sprites();
    const Vec2 cell{368, 260};
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const std::string& name = page.items[i];
        const Sprite* s = sprites ? sprites->find(name) : nullptr;
        if (!s) continue;
        // Cells fill from the left and downwards. Item 7 is in column 2 of row 1, so its centre is
        // x = 40 + 368 * 2.5 = 960 and y = 900 - 260 * 1.5 = 510.
        const Vec2 centre{40 + cell.x * (static_cast<float>(i % 5) + 0.5f),
                          900 - cell.y * (static_cast<float>(i / 5) + 0.5f)};
        // The art at its native size, or smaller to fit its cell; its box shaded, its pivot a dot.
        const Vec2 native = s->nativeSize();
        // The limit of 1 means small art is never enlarged. Art of 660 by 190 gets the smallest of
        // 1, 0.5 and 1, and is drawn at 330 by 95.
        const float k = std::min({1.0f, 330 / native.x, 190 / native.y});
        const Vec2 size{native.x * k, native.y * k};
        const Vec2 artCentre{centre.x, centre.y + 22};
        GameObject* box = place(e, content, "Box " + name, artCentre, size);
        auto* shade = box->add<Image>();
        shade->setColor({0.2f, 0.3f, 0.4f, 0.12f});
        shade->setRaycastTarget(false);
        GameObject* art = place(e, content, name, artCentre, size);
        auto* img = art->add<Image>();
        img->setSprite(name);
        img->setRaycastTarget(false);
        // The pivot is a fraction of the sprite's box, so it is measured from the middle: a pivot
        // of {0.5, 0} on art 95 high puts the dot 47.5 below the centre, on the bottom edge.
        const Vec2 pivot{artCentre.x + (s->pivot.x - 0.5f) * size.x,
                         artCentre.y + (s->pivot.y - 0.5f) * size.y};
        auto* dot = place(e, content, "Pivot " + name, pivot, {9, 9})->add<Image>();
        dot->setColor({0.9f, 0.1f, 0.2f, 0.9f});
        dot->setRaycastTarget(false);
        char caption[160];
        // The buffer size bounds the text, so a very long sprite name is cut off and not written
        // past the end.
        std::snprintf(caption, sizeof caption, "%s  %gx%g @%g", name.c_str(), static_cast<double>(s->size.x),
                      static_cast<double>(s->size.y), static_cast<double>(s->pixelsPerUnit));
        label(place(e, content, "Name " + name, {centre.x, centre.y - 105}, {cell.x - 8, 36}), caption, 22);
    }
}

void ArtGallery::fillRig(GameObject* content, const Page& page) {
    Engine& e = engine();
    const Vec2 cell{613, 390};
    const Vec2 contentOrigin{960, 540};
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const std::string& anim = page.items[i];
        const Vec2 centre{27 + cell.x * (static_cast<float>(i % 3) + 0.5f),
                          900 - cell.y * (static_cast<float>(i / 3) + 0.5f)};
        GameObject* figure = e.createObject("Figure " + anim, content);
        // The figure stays inactive until its rig name and sorting order are set, so the component
        // never goes active without them; the animation is chosen after that.
        figure->setActive(false);
        // Figures are positioned from the content's centre, unlike the labels, hence the
        // subtraction of contentOrigin. Item 4 has its cell centre at {946.5, 315} and so gets the
        // local position {-13.5, -345}.
        figure->setLocalPosition({centre.x - contentOrigin.x, centre.y - 120 - contentOrigin.y, 0});
        figure->setLocalScale({100, 100, 1});
        auto* sk = figure->add<SkeletalAnimation>();
        sk->RigName = page.rig;
        sk->SortingOrder = 1;
        figure->setActive(true);
        sk->setAnimation(0, anim, true);
        label(place(e, content, "Name " + anim, {centre.x, centre.y - 160}, {cell.x - 10, 40}),
              page.rig + ": " + anim, 28);
    }
}

void ArtGallery::fillSounds(GameObject* content, const Page& page) {
    Engine& e = engine();
    auto* audio = e.system<AudioSystem>();
    GameObject* all = place(e, content, "PlayAllBtn", {1100, 1025}, {300, 86});
    all->add<Image>()->setSprite("ButtonOrange");
    all->add<Button>()->addListener([this] { PlayAll(); });
    auto* allCaption = label(place(e, all, "Label", {150, 47}, {300, 86}), "Play all", 36);
    allCaption->setColor({1, 1, 1, 1});
    allCaption->setBold(true);
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const std::string clip = page.items[i];
        // Four columns 480 apart and rows 97 apart: item 5 lands at {720, 763}, and the eighth row
        // at y = 860 - 97 * 7 = 181.
        const Vec2 centre{240 + 480 * static_cast<float>(i % 4), 860 - 97 * static_cast<float>(i / 4)};
        GameObject* b = place(e, content, "Sound " + clip, centre, {440, 84});
        b->add<Image>()->setSprite("Button");
        b->add<Button>()->addListener([this, clip] { play(clip); });
        char caption[120];
        std::snprintf(caption, sizeof caption, "%s  %.2f s", clip.c_str(),
                      static_cast<double>(audio ? audio->clipLength(clip) : 0.0f));
        auto* t = label(place(e, b, "Label", {220, 45}, {420, 84}), caption, 28);
        t->setColor({1, 1, 1, 1});
    }
}

void ArtGallery::play(const std::string& clip) {
    if (!voice_) return;
    // One audio source serves the single buttons and PlayAll alike, so each new clip takes the
    // place of the last one on it.
    voice_->clip = AudioClipRef{clip};
    voice_->play();
}

void ArtGallery::PlayAll() {
    if (page_ < 0 || pages_[static_cast<std::size_t>(page_)].kind != Page::Kind::Sounds) return;
    // The routine works on its own copy of the names, so it doesn't depend on the page list while
    // it waits between clips.
    const std::vector<std::string> clips = pages_[static_cast<std::size_t>(page_)].items;
    // A second tap stops the run in progress and starts again from the first clip.
    stopAllRoutines();
    routine<&ArtGallery::PlayAll>([this, clips](int step) -> std::optional<double> {
        if (step >= static_cast<int>(clips.size())) return std::nullopt;
        const std::string& clip = clips[static_cast<std::size_t>(step)];
        play(clip);
        auto* audio = engine().system<AudioSystem>();
        // Waits for the clip's length plus a quarter of a second, so a 1.5 second clip is followed
        // by the next after 1.75. Without an audio system the wait is just the 0.25.
        return (audio ? audio->clipLength(clip) : 0.0) + 0.25;
    });
}

} // namespace woolly
