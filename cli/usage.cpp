#include "cli/usage.h"

#include <CLI/CLI.hpp>

#include <regex>

#include "design/given_values_dialog.h"
#include "design/prompt_text.h"

namespace stp::cli {

namespace {

constexpr const char* kHelpFlag = "-h,--help";
constexpr const char* kHelpText = "diese Hilfe zeigen";
constexpr const char* kOptionsGroup = "Optionen";
constexpr const char* kCommandsGroup = "Befehle";

// A value that is really the next option: "--json", "-h". Negative numbers
// and "-" (standard input) are values.
bool LooksLikeOption(const std::string& value) {
    if (value.size() > 2 && value[0] == '-' && value[1] == '-') return true;
    return value.size() >= 2 && value[0] == '-' && std::isalpha(static_cast<unsigned char>(value[1]));
}

void GermanLabels(CLI::App& app) {
    const auto formatter = app.get_formatter();
    formatter->label("Usage", "Aufruf");
    formatter->label("OPTIONS", "OPTIONEN");
    formatter->label("SUBCOMMAND", "BEFEHL");
    formatter->label("SUBCOMMANDS", "BEFEHLE");
    formatter->label("Positionals", "Argumente");
    formatter->label("REQUIRED", "(nötig)");
    formatter->label("TEXT", "WERT");
    formatter->label("INT", "ZAHL");
    formatter->label("UINT", "ZAHL");
    formatter->label("FLOAT", "ZAHL");
    formatter->label("Env", "Umgebung");
    formatter->label("Needs", "braucht");
    formatter->label("Excludes", "schließt aus");
}

void Prepare(CLI::App& app) {
    GermanLabels(app);
    app.set_help_flag(kHelpFlag, kHelpText);
    for (CLI::Option* option : app.get_options())
        if (option->get_group() == "Options") option->group(kOptionsGroup);
}

std::string Quoted(const std::vector<std::string>& values) {
    std::string text;
    for (const std::string& v : values) text += (text.empty() ? "" : ", ") + EchoedValue(v);
    return text;
}

std::vector<std::string> Words(const std::string& text, char sep) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == sep) {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

void PrepareUsage(CLI::App& app) {
    Prepare(app);
    for (CLI::App* command : app.get_subcommands({})) {
        command->group(kCommandsGroup);
        Prepare(*command);
    }
}

std::vector<std::string> UsageArguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i] ? argv[i] : "";
        if (i > 0 && arg.size() > 3 && arg.rfind("--", 0) == 0 && arg.find('=') == arg.size() - 1) {
            args.push_back(arg.substr(0, arg.size() - 1));
            args.emplace_back();
        } else {
            args.push_back(arg);
        }
    }
    return args;
}

std::string OptionWithoutValue(CLI::App& command, const std::vector<std::string>& args) {
    for (std::size_t i = 2; i + 1 < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.find('=') != std::string::npos) continue;
        const CLI::Option* option = command.get_option_no_throw(arg);
        if (!option || option->get_items_expected_max() == 0) continue;  // unknown, or a flag
        if (LooksLikeOption(args[i + 1]))
            return arg + ": Wert fehlt (" + EchoedValue(args[i + 1]) + " ist die nächste Option)";
        ++i;  // its value
    }
    return {};
}

std::string UsageErrorText(const CLI::ParseError& error) {
    const std::string text = error.what();
    std::smatch m;
    static const std::regex extras("The following arguments? (?:was|were) not expected: (.*)");
    static const std::regex missing_value("(\\S+): \\d+ required \\S+ missing");
    static const std::regex required("(\\S+) is required");
    static const std::regex at_most("(\\S+): At Most \\d+ required but received \\d+");
    static const std::regex not_member("(\\S+): (.*) not in \\{(.*)\\}");
    static const std::regex flag_value("(\\S+): Should be true/false or a number");
    static const std::regex conversion("Could not convert: (\\S+) = (.*)");
    static const std::regex own("(\\S+): (.*)");
    if (std::regex_match(text, m, extras)) {
        const std::vector<std::string> args = Words(m[1], ' ');
        for (const std::string& arg : args)
            if (arg.size() > 1 && arg[0] == '-') return "unbekannte Option " + EchoedValue(arg);
        return (args.size() > 1 ? "unerwartete Argumente " : "unerwartetes Argument ") + Quoted(args);
    }
    if (std::regex_match(text, m, missing_value)) return m[1].str() + ": Wert fehlt";
    if (std::regex_match(text, m, required)) return m[1].str() + " fehlt";
    if (text.find("subcommand") != std::string::npos) return "Befehl fehlt";
    if (std::regex_match(text, m, at_most)) return m[1].str() + ": nur einmal erlaubt";
    if (std::regex_match(text, m, not_member)) {
        std::string allowed;
        for (const std::string& a : Words(m[3], ',')) allowed += (allowed.empty() ? "" : ", ") + a;
        return m[1].str() + ": " + EchoedValue(m[2]) + " ist keiner der Werte " + allowed;
    }
    if (std::regex_match(text, m, flag_value)) return m[1].str() + ": nimmt keinen Wert";
    if (std::regex_match(text, m, conversion)) return m[1].str() + ": " + EchoedValue(m[2]) + " ist kein gültiger Wert";
    if (std::regex_match(text, m, own)) return text;  // the texts of the checks above are German already
    return "Aufruf fehlerhaft: " + text;
}

std::string IntegerInRange(const std::string& text, long lower, long upper) {
    if (auto refusal = PromptTextRefusal(text, ValueKind::Integer, static_cast<double>(lower),
                                         static_cast<double>(upper), "."))
        return EchoedValue(text) + ": " + *refusal;
    return {};
}

std::string OneOf(const std::string& text, const std::vector<std::string>& allowed) {
    for (const std::string& a : allowed)
        if (text == a) return {};
    std::string list;
    for (const std::string& a : allowed) list += (list.empty() ? "" : ", ") + a;
    return EchoedValue(text) + " ist keiner der Werte " + list;
}

}  // namespace stp::cli
