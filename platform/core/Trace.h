#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace woolly {

// One value of a trace field. Floats are 32-bit game values and are written in their shortest
// 32-bit form; doubles likewise in their shortest 64-bit form. Raw is pre-formatted JSON.
struct TraceRaw {
    std::string json;
};
using TraceValue = std::variant<std::nullptr_t, bool, std::int64_t, float, double, std::string, TraceRaw>;

struct TraceField {
    std::string key;
    TraceValue value;
};

// The headless trace: one JSON object per line, `t`, `f` and `ev` first. Lines are kept in
// memory (the runner reads them back) and optionally written to a file as they come.
class Trace {
  public:
    Trace() = default;
    ~Trace();
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // "-" is standard output. Returns false when the file cannot be opened.
    bool openFile(const std::string& path);
    void setTraceCalls(bool on) { traceCalls_ = on; }
    bool traceCalls() const { return traceCalls_; }
    void setClock(std::function<double()> time, std::function<std::int64_t()> frame);

    void write(std::string_view ev, std::vector<TraceField> fields = {});
    const std::vector<std::string>& lines() const { return lines_; }
    // Pushes what is written out to the file. False once any line could not be written (a
    // full disk, a size limit, a closed pipe): the file lacks lines from then on.
    bool flush();
    // "" while every line has reached the file; else the file and why it fell short.
    const std::string& writeProblem() const { return writeProblem_; }

    static void appendJsonString(std::string& out, std::string_view s);
    static void appendValue(std::string& out, const TraceValue& v);
    static std::string formatFloat(float v);
    static std::string formatDouble(double v);

  private:
    bool enabled_ = false;
    bool traceCalls_ = false;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    std::string path_;
    std::string writeProblem_;
    std::function<double()> time_;
    std::function<std::int64_t()> frame_;
    std::vector<std::string> lines_;
};

} // namespace woolly
