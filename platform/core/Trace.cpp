/*
 * Builds each event as one line of JSON, keeps it in memory and also sends it to a file or
 * standard output once openFile has succeeded. write() stamps the line from the callbacks given to
 * setClock, then passes each field through appendValue, which picks the JSON form by the type the
 * variant holds. Stream errors are not looked at line by line: flush() finds them afterwards, and
 * the destructor calls it a last time.
 */
#include "platform/core/Trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace woolly {

Trace::~Trace() {
    flush();
    // Standard output belongs to the process, so it is flushed but left open.
    if (file_ && ownsFile_) std::fclose(file_);
}

bool Trace::openFile(const std::string& path) {
    path_ = path == "-" ? "standard output" : path;
    if (path == "-") {
        file_ = stdout;
        ownsFile_ = false;
        return true;
    }
    file_ = std::fopen(path.c_str(), "wb");
    ownsFile_ = file_ != nullptr;
    return file_ != nullptr;
}

void Trace::setClock(std::function<double()> time, std::function<std::int64_t()> frame) {
    time_ = std::move(time);
    frame_ = std::move(frame);
}

bool Trace::flush() {
    if (!file_) return writeProblem_.empty();
    // The results of fwrite and fputc are not checked in write(); the stream's error flag stays
    // set after a failure, so it shows up here.
    const int failed = std::fflush(file_) != 0 || std::ferror(file_);
    // The first failure is kept, and each later flush goes on returning false because of it.
    if (failed && writeProblem_.empty()) {
        const int error = errno;
        writeProblem_ =
            path_ + ": the trace cannot be written (" + (error ? std::strerror(error) : "write error") + ")";
    }
    return writeProblem_.empty();
}

void Trace::appendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (char ch : s) {
        // Where char is signed, a UTF-8 byte from 0x80 up would be negative and pass the c < 0x20
        // test; unsigned, it is copied unchanged.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                static const char* hex = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

std::string Trace::formatFloat(float v) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(v)) return "null";
    // Negative zero equals 0 as well, so it is written "0" and not "-0".
    if (v == 0) return "0";
    char buf[32];
    // The float overload matters: 0.1f comes out as "0.1", while widened to double it would be
    // "0.10000000149011612".
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string Trace::formatDouble(double v) {
    if (!std::isfinite(v)) return "null";
    if (v == 0) return "0";
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

void Trace::appendValue(std::string& out, const TraceValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>)
                out += "null";
            else if constexpr (std::is_same_v<T, bool>)
                out += x ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                out += std::to_string(x);
            else if constexpr (std::is_same_v<T, float>)
                out += formatFloat(x);
            else if constexpr (std::is_same_v<T, double>)
                out += formatDouble(x);
            else if constexpr (std::is_same_v<T, std::string>)
                appendJsonString(out, x);
            else
                out += x.json;
        },
        v);
}

void Trace::write(std::string_view ev, std::vector<TraceField> fields) {
    if (!enabled_) return;
    const double t = time_ ? time_() : 0.0;
    const std::int64_t f = frame_ ? frame_() : 0;
    std::string line = "{\"t\":";
    // Time is rounded to milliseconds: 1.23456 becomes 1235 / 1000, written 1.235.
    line += formatDouble(std::round(t * 1000.0) / 1000.0);
    line += ",\"f\":";
    line += std::to_string(f);
    line += ",\"ev\":";
    appendJsonString(line, ev);
    for (const auto& field : fields) {
        line += ',';
        appendJsonString(line, field.key);
        line += ':';
        appendValue(line, field.value);
    }
    line += '}';
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_);
        std::fputc('\n', file_);
    }
    lines_.push_back(std::move(line));
}

} // namespace woolly
