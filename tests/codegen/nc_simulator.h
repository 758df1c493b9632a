// A test-side stand-in for the control: runs the arithmetic, the probing touches, the tolerance jumps
// and the report output of a generated Fanuc, Heidenhain or Siemens program, line by line and
// without motion. Written from the controls' conventions, not from our writers: Fanuc skips blanks
// in a block and prints "*" as a blank in DPRNT, a Heidenhain FN 16 prints through its mask file.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace nc_simulator {

// Fixed by the constructor; run_line uses it to choose the interpreter for each line.
enum class Dialect { Fanuc, Heidenhain, Siemens };

// One contact point. The probing line that takes it subtracts the offset active at that moment
// before storing the result.
struct Touch {
    double x = 0, y = 0, z = 0;
};

// Each line goes to the interpreter of the dialect, which works on shared tables: numbers in
// values_, Heidenhain strings in strings_. A probing line takes the next Touch and stores it under
// the control's own result variables, assignments calculate from those, and print lines append to
// printed_. Lines an interpreter doesn't recognise pass without error, so motion needs no
// handling. Touches, and masks for FN 16, must be set before the run that uses them.
class Simulator {
public:
    explicit Simulator(Dialect dialect) : dialect_(dialect) {}

    // Where the probing moves make contact, in machine coordinates, in the order the program probes;
    // the next run starts with the first of them. A touch reports its contact in the work coordinates
    // active at that moment: minus the active work offset as the control holds it (Fanuc #5221… or
    // #7001… of the selected G54–G59 / G54.1 Pn plus the external offset #5201…; the Heidenhain
    // preset row chosen by Q339, default row 1; the Siemens settable frame $P_UIFR[n] as it was when
    // G54–G57 / G505–G599 selected it). An offset never written counts 0. Variables and the printed
    // report file stay, as on the control.
    void set_touch_results(std::vector<Touch> touches) {
        touches_ = std::move(touches);
        next_touch_ = 0;
    }
    // The content of a Heidenhain mask file by its name (the text before the line feed).
    void set_mask(std::string name, std::string content) { masks_[std::move(name)] = std::move(content); }
    // The key is the name as the program writes it, such as "#100", "Q5" or "R1"; a Siemens system
    // variable with an index needs the form that flat_name returns.
    void set(const std::string& variable, double value) { values_[variable] = value; }
    // Throws for a variable that was never written, so a program that uses a value before setting
    // it stops the run instead of calculating with 0. Offsets go through value_or_zero for that
    // reason.
    [[nodiscard]] double get(const std::string& variable) const {
        const auto found = values_.find(variable);
        if (found == values_.end()) throw std::runtime_error("never written: " + variable);
        return found->second;
    }
    [[nodiscard]] bool has(const std::string& variable) const { return values_.contains(variable); }

    // A last line without a line feed is run too. Text ending in a line feed yields one more,
    // empty line, on which no interpreter acts.
    void run(std::string_view program) {
        std::size_t start = 0;
        while (start <= program.size()) {
            const std::size_t end = program.find('\n', start);
            run_line(program.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
    }

    // Everything the program printed, one line per print, each ending in "\n".
    [[nodiscard]] const std::string& printed() const { return printed_; }
    // Alarms raised (Fanuc #3000) and jumps to the tolerance label (Heidenhain), in order.
    [[nodiscard]] const std::vector<std::string>& alarms() const { return alarms_; }
    // Compared with the number of touches supplied, this shows a program that probes too few
    // times; one that probes too often makes next_touch throw.
    [[nodiscard]] std::size_t touches_used() const { return next_touch_; }

private:
    // --- Expressions

    struct Parser {
        // A view, so the expression must outlive the parser. The methods call each other from the
        // loosest binding to the tightest: logical, relation, sum, term, primary. Each moves `at`
        // past the text it has used.
        std::string_view text;
        std::size_t at = 0;
        // Held by reference, so the function must outlive the parser; evaluate keeps both as
        // locals.
        const std::function<double(const std::string&)>& read;

        void skip() {
            while (at < text.size() && text[at] == ' ') ++at;
        }
        // Matches a bare prefix and doesn't check what follows, which is how "#1LT5" comes apart
        // without blanks. On a miss only blanks have been passed.
        bool eat(std::string_view token) {
            skip();
            if (text.substr(at).starts_with(token)) {
                at += token.size();
                return true;
            }
            return false;
        }
        static bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$'; }
        static bool is_digit(char c) { return c >= '0' && c <= '9'; }
        // Returns an empty string when no name starts here, which primary reports as a missing
        // operand.
        std::string word() {
            skip();
            const std::size_t begin = at;
            if (at < text.size() && text[at] == '#') ++at;
            while (at < text.size() && (is_letter(text[at]) || is_digit(text[at]))) {
                // Fanuc writes keywords right after a variable number: "#104LT-0.05".
                if (text[begin] == '#' && is_letter(text[at])) break;
                ++at;
            }
            return std::string(text.substr(begin, at - begin));
        }
        // Signs are not part of the scan: in "5-3" it takes the 5 and leaves "-3" to sum.
        double number() {
            skip();
            const std::size_t begin = at;
            while (at < text.size() && (is_digit(text[at]) || text[at] == '.')) ++at;
            return std::stod(std::string(text.substr(begin, at - begin)));
        }
        double primary() {
            skip();
            if (at >= text.size()) throw std::runtime_error("expression ends early: " + std::string(text));
            const char c = text[at];
            if (c == '[' || c == '(') {
                ++at;
                const double v = logical();
                if (!eat(c == '[' ? "]" : ")")) throw std::runtime_error("unclosed bracket: " + std::string(text));
                return v;
            }
            // A sign binds tighter than any operator and may stand before a variable, as in the
            // Heidenhain "+Q5". "-SQRT[4]" gives -2.
            if (c == '-' || c == '+') {
                ++at;
                const double v = primary();
                return c == '-' ? -v : v;
            }
            if (is_digit(c) || c == '.') return number();
            const std::string name = word();
            // The argument is the next primary only, so the function takes its bracket and nothing
            // behind it: "SQRT[9]+1" is 4.
            if (name == "SQRT") return std::sqrt(primary());
            if (name == "ABS") return std::fabs(primary());
            if (name.empty()) throw std::runtime_error("no operand in: " + std::string(text));
            return read(name);
        }
        // Works from left to right: "8/4/2" is 1, not 4.
        double term() {
            double v = primary();
            while (true) {
                if (eat("*")) v *= primary();
                else if (eat("/")) v /= primary();
                else return v;
            }
        }
        double sum() {
            double v = term();
            while (true) {
                skip();
                if (at < text.size() && text[at] == '+') { ++at; v += term(); }
                else if (at < text.size() && text[at] == '-') { ++at; v -= term(); }
                else return v;
            }
        }
        // A comparison yields 1 or 0 as a number, so it can stand in brackets and be joined by OR
        // and AND. Without a comparison word the sum passes through unchanged, so plain values
        // take the same path. EQ and NE compare exactly, with no tolerance.
        double relation() {
            const double v = sum();
            if (eat("LT")) return v < sum() ? 1 : 0;
            if (eat("GT")) return v > sum() ? 1 : 0;
            if (eat("LE")) return v <= sum() ? 1 : 0;
            if (eat("GE")) return v >= sum() ? 1 : 0;
            if (eat("EQ")) return v == sum() ? 1 : 0;
            if (eat("NE")) return v != sum() ? 1 : 0;
            return v;
        }
        double logical() {
            double v = relation();
            while (true) {
                // relation() stands first so that it runs in any case. With v in front, C++ would
                // skip the call once v decides the result, and the right-hand text would stay
                // unread.
                if (eat("OR")) v = (relation() != 0 || v != 0) ? 1 : 0;
                else if (eat("AND")) v = (relation() != 0 && v != 0) ? 1 : 0;
                else return v;
            }
        }
    };

    double evaluate(std::string_view expression) {
        const std::function<double(const std::string&)> read = [this](const std::string& name) { return get(name); };
        Parser p{expression, 0, read};
        const double v = p.logical();
        p.skip();
        // A rest means the parser met something it doesn't know, as in "5 MOD 2", where it stops
        // after the 5. Throwing keeps half a formula from passing as a result.
        if (p.at != expression.size()) throw std::runtime_error("unread rest of expression: " + std::string(expression));
        return v;
    }

    static std::string trimmed(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
        return std::string(s);
    }

    Touch next_touch() {
        if (next_touch_ >= touches_.size()) throw std::runtime_error("more touches than results");
        return touches_[next_touch_++];
    }

    // --- Lines

    void run_line(std::string_view raw) {
        switch (dialect_) {
        case Dialect::Fanuc: return run_fanuc(raw);
        case Dialect::Heidenhain: return run_heidenhain(raw);
        case Dialect::Siemens: return run_siemens(raw);
        }
    }

    // The right side is worked out before the variable is written, so "#100=#100+1" counts up from
    // the old value.
    void assign(std::string_view statement) {
        const std::size_t equals = statement.find('=');
        set(trimmed(statement.substr(0, equals)), evaluate(trimmed(statement.substr(equals + 1))));
    }

    void run_fanuc(std::string_view raw) {
        std::string line;
        int depth = 0;
        for (const char c : raw) {  // comments out; the control ignores blanks everywhere but in comments
            // The order of these three steps drops the brackets together with the comment: "("
            // raises the depth before the copy, ")" lowers it after.
            if (c == '(') ++depth;
            if (depth == 0 && c != ' ' && c != '\r') line += c;
            if (c == ')' && depth > 0) --depth;
        }
        // The block number has to go because the tests below look at the start of the line:
        // "N20G31Z-5" becomes "G31Z-5".
        if (!line.empty() && line[0] == 'N') {
            std::size_t k = 1;
            while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
            line.erase(0, k);
        }
        // Takes off the 6 characters of "DPRNT[" and the closing bracket, 7 in all.
        if (line.starts_with("DPRNT[")) return dprnt(line.substr(6, line.size() - 7));
        if (line.starts_with("M30")) ended_ = true;
        if (ended_) return;  // only a jump reaches the blocks after the program end
        if (line.starts_with("IF[")) {
            // "IF[…]THEN#3000=…" raises an alarm; "IF[…]GOTOn" jumps to the program's end blocks,
            // which raise theirs: both are recorded as the text after THEN or GOTO.
            const std::size_t then = line.find("]THEN");
            const std::size_t jump = line.find("]GOTO");
            const std::size_t end = then != std::string::npos ? then : jump;
            const std::size_t skip = then != std::string::npos ? 5 : 1;
            // `end` is the index of the closing bracket. In "IF[#1GT2]GOTO90" it is 8, so
            // substr(2, 7) is "[#1GT2]" with both brackets, and "GOTO90" is recorded. After THEN,
            // the skip of 5 leaves "#3000=…". Nothing is jumped to or assigned; the run goes on
            // with the next line.
            if (evaluate(line.substr(2, end - 1)) != 0) alarms_.push_back(line.substr(end + skip));
            return;
        }
        if (line.starts_with("#")) return assign(line);
        // Done before the touch, so an offset named in the same block already counts for it.
        select_fanuc_offset(line);
        if (line.starts_with("G31")) {
            const Touch t = next_touch();
            // Axis 0, 1 or 2 is added to both base addresses. With G54 active, a contact at X100,
            // #5221 = 30 and #5201 = 2 give #5061 = 68.
            const auto offset = [&](std::uint64_t axis) {
                return value_or_zero(fmt::format("#{}", fanuc_offset_base_ + axis)) +
                       value_or_zero(fmt::format("#{}", 5201 + axis));
            };
            set("#5061", t.x - offset(0));
            set("#5062", t.y - offset(1));
            set("#5063", t.z - offset(2));
        }
    }

    [[nodiscard]] double value_or_zero(const std::string& variable) const { return has(variable) ? get(variable) : 0.0; }

    // "G54"–"G59" and "G54.1P<n>" (blanks already removed) select the offset the next touches run in.
    void select_fanuc_offset(const std::string& line) {
        // Looks at every G word of the block; those that select no offset change nothing, and the
        // last one that does wins. The decimal point is read as part of the code, so "G54.1P3" is
        // not mistaken for G54.
        for (std::size_t at = line.find('G'); at != std::string::npos; at = line.find('G', at + 1)) {
            std::size_t k = at + 1;
            while (k < line.size() && (std::isdigit(static_cast<unsigned char>(line[k])) || line[k] == '.')) ++k;
            const std::string code = line.substr(at + 1, k - at - 1);
            if (code == "54.1" && k < line.size() && line[k] == 'P') {
                std::size_t e = k + 1;
                while (e < line.size() && std::isdigit(static_cast<unsigned char>(line[e]))) ++e;
                const int n = std::stoi(line.substr(k + 1, e - k - 1));
                // Each offset takes 20 addresses: P3 starts at 7001 + 40 = 7041, P49 at 14001 +
                // 960 = 14961.
                fanuc_offset_base_ = n <= 48 ? 7001 + 20 * (n - 1) : 14001 + 20 * (n - 1);
            } else if (code.size() == 2 && code >= "54" && code <= "59") {
                // G55 gives 5221 + 20 = 5241.
                fanuc_offset_base_ = 5221 + 20 * (std::stoi(code) - 54);
            }
        }
    }

    void dprnt(std::string_view body) {
        std::string out;
        for (std::size_t i = 0; i < body.size(); ++i) {
            const char c = body[i];
            if (c == '*') {
                out += ' ';
            } else if (c == '#') {
                // k ends on the "[", so the decimals digit is at k + 2 and the "]" at k + 3, from
                // where the loop steps on. "#100[53]" with the value 12.5 prints "12.500"; the
                // places before the point cause no padding.
                std::size_t k = i + 1;
                while (k < body.size() && std::isdigit(static_cast<unsigned char>(body[k]))) ++k;
                const std::string variable(body.substr(i, k - i));
                const int decimals = body[k + 2] - '0';  // "[ab]": a places before the point, b after
                out += fmt::format("{:.{}f}", get(variable), decimals);
                i = k + 3;
            } else {
                out += c;
            }
        }
        printed_ += out + "\n";
    }

    // Used for Siemens lines as well. A ";" inside quotes belongs to a text and is kept.
    static std::string without_heidenhain_comment(std::string_view line) {
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (line[i] == ';' && !quoted) return std::string(line.substr(0, i));
        }
        return std::string(line);
    }

    void run_heidenhain(std::string_view raw) {
        std::string line = trimmed(without_heidenhain_comment(raw));
        std::size_t k = 0;
        while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
        // Leading digits count as a block number only if a blank and more text follow.
        if (k > 0 && k < line.size() && line[k] == ' ') line = trimmed(line.substr(k));
        if (line.starts_with("DECLARE STRING ")) {
            const std::size_t equals = line.find('=');
            const std::size_t open = line.find('"', equals);
            // 15 is the length of "DECLARE STRING ". The content runs from the first quote after
            // "=" to the last quote of the line.
            strings_[trimmed(line.substr(15, equals - 15))] = line.substr(open + 1, line.rfind('"') - open - 1);
            return;
        }
        // Must come before the plain Q assignment at the end, which would try to calculate with
        // the string.
        if (line.starts_with("QS")) {
            const std::size_t equals = line.find('=');
            const std::string target = trimmed(line.substr(0, equals));
            const std::string value = trimmed(line.substr(equals + 1));
            if (value.starts_with("TOCHAR(")) {
                const std::size_t dat = value.find("DAT+") + 4;
                // The name ends at the first blank: "DAT+Q5 DECIMALS3" with Q5 = 1.25 stores
                // "1.250".
                const std::string variable = value.substr(dat, value.find(' ', dat) - dat);
                const int decimals = std::stoi(value.substr(value.find("DECIMALS") + 8));
                strings_[target] = fmt::format("{:.{}f}", get(variable), decimals);
                return;
            }
            std::string joined;
            // Joins the strings named between the "||" signs; a single name is a plain copy. at()
            // throws if a string was never stored.
            for (std::size_t at = 0; at <= value.size();) {
                const std::size_t bar = value.find("||", at);
                joined += strings_.at(trimmed(value.substr(at, bar == std::string::npos ? bar : bar - at)));
                if (bar == std::string::npos) break;
                at = bar + 2;
            }
            strings_[target] = joined;
            return;
        }
        if (line.starts_with("FN 16: F-PRINT ")) {
            const std::string mask_path = trimmed(line.substr(15, line.find('/') - 15));
            // Without a backslash rfind gives npos, and npos + 1 wraps round to 0, so the whole
            // path is taken as the name.
            return fn16(mask_path.substr(mask_path.rfind('\\') + 1));
        }
        if (line.starts_with("FN 9:") || line.starts_with("FN 10:") || line.starts_with("FN 11:") ||
            line.starts_with("FN 12:")) {
            return conditional_jump(line);
        }
        if (line.starts_with("TCH PROBE 4.0")) {
            // Q1603 is set to 1 at each touch: a failed probing is not modelled, and running out
            // of results throws here first.
            const Touch t = next_touch();
            const int row = has("Q339") ? static_cast<int>(get("Q339")) : 1;
            set("Q1600", t.x - value_or_zero(fmt::format("PRESET{}X", row)));
            set("Q1601", t.y - value_or_zero(fmt::format("PRESET{}Y", row)));
            set("Q1602", t.z - value_or_zero(fmt::format("PRESET{}Z", row)));
            set("Q1603", 1);
            return;
        }
        if (line.starts_with("FN 25: PRESET =")) {
            // "FN 25: PRESET = X/Q5/+0": the point at coordinate Q5 of the active preset becomes +0.
            const std::string rest = trimmed(line.substr(15));
            const std::size_t first = rest.find('/');
            const std::size_t second = rest.find('/', first + 1);
            const std::string axis = trimmed(rest.substr(0, first));
            const double at = evaluate(trimmed(rest.substr(first + 1, second - first - 1)));
            const double becomes = evaluate(trimmed(rest.substr(second + 1)));
            // With a preset of 100, a point at 12 that becomes 0 moves the preset to 112: the
            // contact at machine position 112, which read 12 before, then reads 0. Unlike a touch,
            // this needs Q339 to have been written.
            const std::string preset = fmt::format("PRESET{}{}", static_cast<int>(get("Q339")), axis);
            set(preset, (has(preset) ? get(preset) : 0.0) + at - becomes);
            return;
        }
        // Whatever is left, such as motion, has no effect.
        if (line.starts_with("Q") && line.find('=') != std::string::npos) assign(line);
    }

    void conditional_jump(const std::string& line) {
        // "FN 12: IF +Q5 LT -0.05 GOTO LBL "TOLERANS"" and FN 9 (EQU), 10 (NE), 11 (GT).
        const std::size_t colon = line.find(':');
        const int fn = std::stoi(line.substr(3, colon - 3));
        const std::size_t if_at = line.find("IF ") + 3;
        const std::size_t goto_at = line.find(" GOTO ");
        const std::string condition = line.substr(if_at, goto_at - if_at);
        static const std::map<int, std::string> words{{9, " EQU "}, {10, " NE "}, {11, " GT "}, {12, " LT "}};
        const std::size_t op = condition.find(words.at(fn));
        const double a = evaluate(trimmed(condition.substr(0, op)));
        // The operator is searched for together with its blanks, and its full length is skipped to
        // reach the right-hand side.
        const double b = evaluate(trimmed(condition.substr(op + words.at(fn).size())));
        const bool jump = fn == 9 ? a == b : fn == 10 ? a != b : fn == 11 ? a > b : a < b;
        // The jump is recorded by its target, such as LBL "TOLERANS", but not made. The run goes
        // on with the next line, so one run can record several exceeded tolerances.
        if (jump) alarms_.push_back(line.substr(goto_at + 6));
    }

    void fn16(const std::string& mask_name) {
        const auto found = masks_.find(mask_name);
        if (found == masks_.end()) throw std::runtime_error("no mask file " + mask_name);
        const std::string& mask = found->second;
        // The mask has the form "format",name,name; with the format in quotes from the first
        // character. close + 2 steps over the closing quote and the comma, and the last ";" ends
        // the list.
        const std::size_t close = mask.find('"', 1);
        const std::string format = mask.substr(1, close - 1);
        std::vector<std::string> params;
        std::string list = mask.substr(close + 2, mask.rfind(';') - close - 2);
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = list.find(',', at);
            params.push_back(trimmed(list.substr(at, comma == std::string::npos ? comma : comma - at)));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        std::string out;
        // Placeholders take the parameters in order; at() throws if there are more placeholders
        // than parameters.
        std::size_t next = 0;
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] != '%') {
                out += format[i];
                continue;
            }
            if (format[i + 1] == 'S') {
                out += strings_.at(params.at(next++));
                ++i;
                continue;
            }
            // "%9.4LF": width, precision, LF
            const std::size_t lf = format.find("LF", i);
            const std::string spec = format.substr(i + 1, lf - i - 1);
            const int width = std::stoi(spec.substr(0, spec.find('.')));
            const int precision = std::stoi(spec.substr(spec.find('.') + 1));
            // 12.5 under "%9.4LF" becomes "12.5000" with two blanks in front, 9 characters in all.
            out += fmt::format("{:>{}.{}f}", get(params.at(next++)), width, precision);
            i = lf + 1;
        }
        printed_ += out + "\n";
    }

    // "$P_UIFR[1,X,TR]" is read and written as "$P_UIFR_1_X_TR_": the expression reader knows no
    // brackets after a name.
  public:
    static std::string flat_name(std::string_view text) {
        std::string out;
        // Text changes only between a "$" and the bracket that closes its index; other brackets
        // stay, because the parser needs them for grouping. "$AA_MW[X]" becomes "$AA_MW_X_", the
        // key under which run_siemens stores a touch.
        bool in_system_name = false;
        int depth = 0;
        for (char c : text) {
            if (c == '$') in_system_name = true;
            else if (in_system_name && depth == 0 && !(Parser::is_letter(c) || Parser::is_digit(c) || c == '[')) in_system_name = false;
            if (in_system_name && (c == '[' || c == ']' || c == ',')) {
                depth += c == '[' ? 1 : c == ']' ? -1 : 0;
                out += '_';
                if (depth == 0 && c == ']') in_system_name = false;
                continue;
            }
            out += c;
        }
        return out;
    }

  private:
    void run_siemens(std::string_view raw) {
        std::string line = trimmed(without_heidenhain_comment(raw));
        if (!line.empty() && line[0] == 'N') {  // block number
            std::size_t k = 1;
            while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
            // Without a digit after it, the N is the start of a word and stays.
            if (k > 1) line = trimmed(line.substr(k));
        }
        if (line.starts_with("WRITE(")) return siemens_write(line.substr(6, line.rfind(')') - 6));
        // The programs write one report file: deleting it empties what was printed so far.
        if (line.starts_with("DELETE(")) return printed_.clear();
        // Comes before the MEAS test, so a frame named in the probing line itself already applies
        // to that touch.
        select_siemens_frame(line);
        if (line.find("MEAS=") != std::string::npos) {
            const Touch t = next_touch();
            set("$AA_MW_X_", t.x - siemens_frame_[0]);
            set("$AA_MW_Y_", t.y - siemens_frame_[1]);
            set("$AA_MW_Z_", t.z - siemens_frame_[2]);
            set("$AC_MEA_1_", 1);
            return;
        }
        // The digit after R keeps words such as RET and REPEAT out, and the test for "==" keeps
        // comparisons out. Other lines, IF among them, have no effect, so a Siemens run adds
        // nothing to alarms_.
        const bool variable = (line.starts_with("R") && line.size() > 1 && Parser::is_digit(line[1])) ||
                              line.starts_with("_") || line.starts_with("$");
        if (variable && line.find('=') != std::string::npos && line.find("==") == std::string::npos) assign(flat_name(line));
    }

    // G500 clears the settable frame; G54–G57 select frames 1–4 and G505–G599 frames 5–99, whose
    // translations then hold until the next selection, whatever is written to them meanwhile.
    void select_siemens_frame(const std::string& line) {
        std::size_t at = 0;
        while (at < line.size()) {
            std::size_t end = line.find(' ', at);
            if (end == std::string::npos) end = line.size();
            const std::string word = line.substr(at, end - at);
            at = end + 1;
            // Takes only whole words of G and at least two digits: "G54" is looked at, "G1" and
            // "G54.1" are not.
            if (word.size() < 3 || word[0] != 'G' || word.find_first_not_of("0123456789", 1) != std::string::npos) continue;
            const int code = std::stoi(word.substr(1));
            // -1 means that the word selects no frame and the current one stays: G55 gives 2, G507
            // gives 7, G17 gives -1.
            int frame = -1;
            if (code == 500) frame = 0;
            else if (code >= 54 && code <= 57) frame = code - 53;
            else if (code >= 505 && code <= 599) frame = code - 500;
            if (frame < 0) continue;
            for (int axis = 0; axis < 3; ++axis) {
                siemens_frame_[axis] = frame == 0 ? 0.0 : value_or_zero(fmt::format("$P_UIFR_{}_{}_TR_", frame, "XYZ"[axis]));
            }
        }
    }

    // WRITE(error, "file", text): the text is quoted parts and values joined by "<<".
    void siemens_write(std::string_view args) {
        std::vector<std::string> parts;
        std::string current;
        bool quoted = false;
        int commas = 0;
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == '"') quoted = !quoted;
            // The first two commas outside quotes each clear what was collected, which leaves only
            // the third argument. Later commas are kept, as they may belong to an index such as
            // $P_UIFR[1,X,TR].
            if (!quoted && args[i] == ',' && commas < 2) {
                ++commas;
                current.clear();
                continue;
            }
            current += args[i];
        }
        std::string out;
        for (std::size_t at = 0; at <= current.size();) {
            std::size_t join = std::string::npos;
            // Every part begins outside quotes, so the flag starts afresh. A "<<" within quotes is
            // text and doesn't split.
            bool in_quotes = false;
            for (std::size_t k = at; k + 1 < current.size(); ++k) {
                if (current[k] == '"') in_quotes = !in_quotes;
                if (!in_quotes && current[k] == '<' && current[k + 1] == '<') {
                    join = k;
                    break;
                }
            }
            const std::string part = trimmed(std::string_view(current).substr(at, join == std::string::npos ? join : join - at));
            // Quoted parts lose their quotes, others are evaluated and printed with six decimals:
            // "X="<<R1 with R1 = 12.5 prints X=12.500000.
            if (part.starts_with('"')) out += part.substr(1, part.size() - 2);
            else out += fmt::format("{:.6f}", evaluate(flat_name(part)));
            if (join == std::string::npos) break;
            at = join + 2;
        }
        printed_ += out + "\n";
    }

    Dialect dialect_;
    // Holds the numbers of all dialects, including the Heidenhain presets under keys such as
    // "PRESET1X".
    std::map<std::string, double> values_;
    std::map<std::string, std::string> strings_;
    std::map<std::string, std::string> masks_;
    std::vector<Touch> touches_;
    // Index of the next touch and, at the same time, the number already used.
    std::size_t next_touch_ = 0;
    bool ended_ = false;  // Fanuc: past M30
    std::uint64_t fanuc_offset_base_ = 5221;  // the first address of the selected Fanuc offset
    // Values copied when the frame is selected, whereas the Fanuc base is only an address whose
    // offsets are looked up anew at each touch.
    double siemens_frame_[3] = {0, 0, 0};    // the translation of the selected Siemens frame
    std::string printed_;
    std::vector<std::string> alarms_;
};

}  // namespace nc_simulator
