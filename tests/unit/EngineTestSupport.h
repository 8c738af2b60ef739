#pragma once

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/data/TextTable.h"

#include <string>
#include <vector>

namespace woolly::test {

// The game's text table (assets/texts/texts.json) in the engine, in English, as a run of the
// game has it: fixtures that build the game's scenes without GameSetup show the game's texts.
inline void useGameTexts(Engine& engine) {
    static TextTable table;
    if (!table.has("home.play")) {
        std::string problem;
        table.loadFile(std::string(WOOLLY_ASSET_DIR) + "/texts/texts.json", "texts.json", &problem);
    }
    table.setLanguage(TextTable::kEnglish);
    engine.setTexts(&table);
}

// A script that writes every engine call it gets into a shared journal, so tests can pin
// the order of the lifecycle, delayed calls and routines.
class Recorder : public Script {
  public:
    // The static local outlives each engine and each test, so entries stay until someone clears
    // them.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> j;
        return j;
    }
    std::string label() const { return object().name(); }
    void note(const std::string& what) { journal().push_back(label() + ":" + what); }

    // Silences only the "frame" and "fixed" entries, which would otherwise repeat; "first" is
    // still written.
    bool recordFrames = true;
    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }
    void DeactivateSelf() {
        // Noted before the object is switched off, so this entry precedes any "disable" that the
        // switch causes.
        note("DeactivateSelf");
        object().setActive(false);
    }

  protected:
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onDisable() override { note("disable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override {
        if (recordFrames) note("frame");
    }
    void onFixedStep() override {
        if (recordFrames) note("fixed");
    }
    void onDestroy() override { note("destroy"); }
};

inline void registerRecorder(ComponentRegistry& r) {
    r.add<Recorder>("Recorder")
        .field("recordFrames", &Recorder::recordFrames)
        .op("Ping", &Recorder::Ping)
        .op("Pong", &Recorder::Pong)
        .op("DeactivateSelf", &Recorder::DeactivateSelf);
}

// An engine with the recorder registered and the trace on, its journal emptied.
struct EngineFixture {
    Engine engine;
    EngineFixture() : engine(EngineSettings{}) {
        registerRecorder(engine.registry());
        engine.trace().setEnabled(true);
        Recorder::journal().clear();
    }
    Recorder* recorder(GameObject* obj, bool frames = false) {
        auto* r = obj->add<Recorder>();
        r->recordFrames = frames;
        return r;
    }
    std::vector<std::string> takeJournal() {
        auto j = Recorder::journal();
        Recorder::journal().clear();
        return j;
    }
    std::vector<std::string> warnings() {
        std::vector<std::string> out;
        // The trace lines are searched as plain text, so the match depends on this exact spelling
        // without spaces.
        for (auto& l : engine.trace().lines())
            if (l.find("\"ev\":\"warn\"") != std::string::npos) out.push_back(l);
        return out;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.advanceFrame();
    }
};

} // namespace woolly::test
