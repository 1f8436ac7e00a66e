/*
 * Generates a runner script at random from one seeded generator. Step picks an action by weight
 * and then lets some frames pass; the action helpers append script lines to m_Out, and Frames is
 * the one place where the frame count grows, which ends the session. Next runs steps until a piece
 * is long enough and hands over its text. MakeSoakSession returns the whole script as one string,
 * while SoakWriter gives it out piece by piece.
 */
#include "platform/headless/SoakSession.h"

#include <fmt/format.h>

#include <algorithm>
#include <random>
#include <vector>

namespace Zephron {

namespace {

class Writer {
public:
    explicit Writer(const SoakOptions& options) : m_Options(options), m_Rng(options.seed) {}

    std::string Make() {
        std::string all;
        while (!Done()) all += Next(m_Options.frames);
        return all;
    }
    bool Done() const { return m_Frames >= m_Options.frames; }
    // A piece can run over, as it ends after a whole step: with 100 asked for and 95 done, a step
    // of 20 gives 115. Steps do not depend on the piece size, so the pieces joined equal the text
    // of Make. The session advances only if frames is above 0.
    std::string Next(std::int64_t frames) {
        if (!m_Started) {
            m_Out += fmt::format("# A soak session: {} frames, seed {}\nscreen {} {}\n", m_Options.frames,
                                 m_Options.seed, m_Options.width, m_Options.height);
            m_Started = true;
        }
        const std::int64_t until = m_Frames + frames;
        while (!Done() && m_Frames < until) Step();
        return std::move(m_Out);
    }

private:
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_Rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(m_Rng); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(m_Rng); }
    int X() { return Pick(m_Options.width); }
    int Y() { return Pick(m_Options.height); }

    void Frames(int n) {
        // Cuts the last run so that the script ends at the number of frames asked for. Once none
        // are left, nothing is written here, but a drag or pinch under way still writes its
        // remaining touch lines and lifts its fingers.
        n = static_cast<int>(std::min<std::int64_t>(n, m_Options.frames - m_Frames));
        if (n <= 0) return;
        m_Out += fmt::format("frames {}\n", n);
        const std::int64_t before = m_Frames;
        m_Frames += n;
        // The quotient changes when this run reaches or passes a multiple of countsEvery: with
        // 5000, going from 4990 to 5010 turns 0 into 1. A run that passes several multiples writes
        // one line. The test for 0 comes first, as it guards the division.
        if (m_Options.countsEvery > 0 && before / m_Options.countsEvery != m_Frames / m_Options.countsEvery)
            m_Out += "inspect counts\n";
    }

    // Text that is no valid parameter: random characters, some of them not ASCII.
    std::string Garbage() {
        static const char* const pieces[] = {";", ":", "-", "1e39", "NaN", "x", " ", "\u00e9", "\u20ac", "#", "0x", "99999999999"};
        std::string out;
        const int n = Pick(8);
        for (int i = 0; i < n; ++i) out += pieces[Pick(static_cast<int>(std::size(pieces)))];
        return out;
    }
    std::string Organ() { return std::to_string(Pick(15)); }
    std::string Colour() { return fmt::format("{:02X}{:02X}{:02X}{}", Pick(256), Pick(256), Pick(256), Chance(0.3) ? "80" : ""); }
    std::string OrganMap(bool colours) {
        std::string out;
        const int n = 1 + Pick(6);
        for (int i = 0; i < n; ++i) {
            if (i) out += ';';
            out += Organ() + ":" + (colours ? Colour() : std::to_string(Pick(2)));
        }
        return out;
    }

    // A valid parameter string for the ID (or an empty one where it takes none).
    std::string Valid(int id) {
        switch (id) {
            case 101: return fmt::format("hello {}", Pick(1000));
            case 102: return fmt::format("asset;{:.2f}", Real(0, 1));
            case 103: return "asset;path/to/asset";
            case 104: return "asset";
            case 110: return fmt::format("{};{};{:.2f}", Pick(14), Pick(4), Real(0, 2));
            case 111: return std::to_string(Pick(6));
            case 113: {
                // The second number is drawn from 0.1 above the first up to 1.0: y = 0.3 gives 0.4
                // to 1.0. As y stays below 0.5, the bounds are never the wrong way round.
                const double y = Real(0, 0.5);
                return fmt::format("{:.2f};{:.2f}", y, Real(y + 0.1, 1.0));
            }
            case 114: return std::to_string(Pick(2));
            case 115: return OrganMap(true);
            case 120: case 121: return std::to_string(Pick(2));
            case 122: return OrganMap(false);
            case 124: return Chance(0.5) ? fmt::format("1;{}", Pick(11)) : "0";
            case 125: return std::to_string(Pick(2));
            default: return "";
        }
    }

    void Message() {
        static const int ids[] = {101, 102, 103, 104, 110, 111, 112, 113, 114, 115, 116, 117, 118,
                                  119, 120, 121, 122, 123, 124, 125, 99, 0, 126};
        const int id = ids[Pick(static_cast<int>(std::size(ids)))];
        if (id == 119 && !Chance(0.05)) return;  // resets now and then, not all the time
        const std::string param = Chance(0.25) ? Garbage() : Valid(id);
        if (Chance(0.2) && !param.empty()) {
            // Cut into chunks through the three transport calls.
            m_Out += fmt::format("start {}\n", Chance(0.05) ? "abc" : std::to_string(id));
            std::size_t at = 0;
            // Cuts pieces of 1 to 5 bytes, so ten bytes need at least two data lines. The cut
            // counts bytes, so a non-ASCII character from Garbage may be split between two lines.
            while (at < param.size()) {
                const std::size_t n = std::min<std::size_t>(1 + static_cast<std::size_t>(Pick(5)), param.size() - at);
                m_Out += "data " + param.substr(at, n) + "\n";
                at += n;
            }
            m_Out += "end\n";
        } else {
            m_Out += param.empty() ? fmt::format("send {}\n", id) : fmt::format("send {} {}\n", id, param);
        }
    }

    void Drag(int finger) {
        int x = X(), y = Y();
        m_Out += fmt::format("touch down {} {} {}\n", finger, x, y);
        const int steps = 2 + Pick(20);
        const int dx = Pick(61) - 30, dy = Pick(61) - 30;
        for (int i = 0; i < steps; ++i) {
            x = std::clamp(x + dx, 0, m_Options.width - 1);
            y = std::clamp(y + dy, 0, m_Options.height - 1);
            m_Out += fmt::format("touch move {} {} {}\n", finger, x, y);
            Frames(1);
        }
        m_Out += fmt::format("touch {} {} {} {}\n", Chance(0.05) ? "cancel" : "up", finger, x, y);
    }

    void Pinch() {
        const int cx = X(), cy = Y();
        int spread = 50 + Pick(300);
        const int grow = Pick(41) - 20;
        m_Out += fmt::format("touch down 0 {} {}\ntouch down 1 {} {}\n", cx - spread, cy, cx + spread, cy);
        const int steps = 2 + Pick(20);
        for (int i = 0; i < steps; ++i) {
            // Keeps the fingers at least 20 pixels apart, so they never meet or change sides: a
            // spread of 50 with grow at -20 goes 30, 10, 10.
            spread = std::max(10, spread + grow);
            m_Out += fmt::format("touch move 0 {} {}\ntouch move 1 {} {}\n", cx - spread, cy, cx + spread, cy);
            Frames(1);
        }
        m_Out += fmt::format("touch up 0 {} {}\ntouch up 1 {} {}\n", cx - spread, cy, cx + spread, cy);
    }

    // The weights in percent are 40 message, 15 tap, 15 drag, 10 pinch, 2 load and 18 nothing but
    // frames. The closing run asks for at least one frame, so each step moves the session on and
    // the loop in Next ends.
    void Step() {
        const int what = Pick(100);
        if (what < 40) Message();
        else if (what < 55) m_Out += fmt::format("tap {} {}\n", X(), Y());
        else if (what < 70) Drag(0);
        else if (what < 80) Pinch();
        else if (what < 82) m_Out += fmt::format("load {}\n", Chance(0.5) ? 1 : 0);
        Frames(1 + Pick(30));
    }

    SoakOptions m_Options;
    std::mt19937 m_Rng;
    std::string m_Out;
    std::int64_t m_Frames = 0;
    bool m_Started = false;
};

}  // namespace

std::string MakeSoakSession(const SoakOptions& options) { return Writer(options).Make(); }

// Gives the header a class it can name while Writer stays local to this file.
class SoakWriter::Impl : public Writer {
public:
    using Writer::Writer;
};

SoakWriter::SoakWriter(const SoakOptions& options) : m_Impl(new Impl(options)) {}
// Defined here because deleting m_Impl needs the complete Impl.
SoakWriter::~SoakWriter() { delete m_Impl; }
bool SoakWriter::Done() const { return m_Impl->Done(); }
std::string SoakWriter::Next(std::int64_t frames) { return m_Impl->Next(frames); }

}  // namespace Zephron
