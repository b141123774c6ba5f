#include "pairctl/linux/pair_setup_command.h"

#include "app/vcom/vcom_directory_linux.h"

#include <algorithm>

namespace pair_setup {

std::vector<std::string> splitCommandLine(const std::string &line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

namespace {

bool readInt(const std::string &text, int max, int *out)
{
    if (text.empty() || text.size() > 4 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int value = std::stoi(text);
    if (value > max)
        return false;
    *out = value;
    return true;
}

} // namespace

Command parseCommand(const std::string &line)
{
    Command command;
    const std::vector<std::string> words = splitCommandLine(line);
    std::size_t i = 0;
    auto fail = [&](const std::string &message) {
        command.action = Command::Action::None;
        command.error = message;
        return command;
    };
    for (; i < words.size() && words[i].rfind("--", 0) == 0; ++i) {
        const std::string &option = words[i];
        if (option == "--silent") {
            command.silent = true;
        } else if (option == "--wait" || option == "--output") {
            if (i + 1 >= words.size())
                return fail("option " + option + " needs a value");
            const std::string &value = words[++i];
            if (option == "--output")
                command.output = value;
            else if (!readInt(value, 3600, &command.waitSeconds))
                return fail("bad --wait value " + value);
        } else {
            return fail("unknown option " + option);
        }
    }
    if (i >= words.size())
        return fail("no command given (install or remove)");
    const std::string &verb = words[i++];
    if (verb != "install" && verb != "remove" && verb != "keep")
        return fail("unknown command " + verb);
    if (i >= words.size() || !readInt(words[i], 255, &command.pair))
        return fail(verb + ": a pair number from 0 to 255 is needed");
    ++i;
    if (verb == "remove") {
        if (i != words.size())
            return fail("remove: unexpected argument " + words[i]);
        command.action = Command::Action::Remove;
        return command;
    }
    const std::string prefix = "PortName=";
    if (i >= words.size() || words[i].rfind(prefix, 0) != 0)
        return fail(verb + ": PortName=COM{k} is needed for side A");
    command.com = words[i].substr(prefix.size());
    if (!vcom_directory::isComName(command.com))
        return fail(verb + ": bad port name " + command.com);
    ++i;
    if (verb == "keep") {
        if (i != words.size())
            return fail("keep: unexpected argument " + words[i]);
        command.action = Command::Action::Keep;
        return command;
    }
    // Side B: "-" keeps the default name CNCB{n}, the only one supported here.
    if (i < words.size() && words[i] != "-")
        return fail("install: side B can only keep its default name (-)");
    if (i < words.size())
        ++i;
    if (i != words.size())
        return fail("install: unexpected argument " + words[i]);
    command.action = Command::Action::Install;
    return command;
}

} // namespace pair_setup
