#include "frontends/web/web_options.h"

#include <algorithm>
#include <string_view>

namespace {

// Parameters that take the command line's option of the same name and value.
constexpr const char* ValueOptions[] = {"adapter", "memory", "clock", "volume", "computer", "replay",
                                        "host",    "join",   "watch",  "name"};

// The command line's words for an option ("--memory takes...") as the page's:
// the URL parameter's name. A quoted value ('--vga') stays as it was given.
std::string InUrlWords(std::string message) {
  for (std::string::size_type at = message.find("--"); at != std::string::npos; at = message.find("--", at)) {
    const auto end = message.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", at + 2);
    const std::string_view name = std::string_view(message).substr(at + 2, end == std::string::npos ? end : end - at - 2);
    const bool quoted = at > 0 && message[at - 1] == '\'';
    const bool parameter = name == "mute" || std::find_if(std::begin(ValueOptions), std::end(ValueOptions),
                                                          [&](const char* o) { return name == o; }) != std::end(ValueOptions);
    if (parameter && !quoted)
      message.erase(at, 2);
    else
      at += 2;
  }
  return message;
}

bool ParseSwitch(std::string_view name, std::string_view value, bool& out, std::string& error) {
  if (value == "1" || value.empty()) return out = true, true;
  if (value == "0") return out = false, true;
  error = std::string(name) + " takes 1 or 0";
  return false;
}

bool ToCommandLine(std::string_view name, std::string_view value, std::vector<std::string>& args, WebOptions& out,
                   std::string& error) {
  for (const char* option : ValueOptions)
    if (name == option) {
      // Joined to its name, a value is never read as an option of its own (host=-h).
      args.push_back("--" + std::string(name) + "=" + std::string(value));
      return true;
    }
  if (name == "mute") {
    bool mute = false;
    if (!ParseSwitch(name, value, mute, error)) return false;
    if (mute) args.push_back("--mute");
    return true;
  }
  if (name == "rumble") return ParseSwitch(name, value, out.Rumble, error);
  if (name == "pauseonblur") return ParseSwitch(name, value, out.PauseOnBlur, error);
  if (name == "keylog") return ParseSwitch(name, value, out.KeyLog, error);
  if (name == "script") {
    if (!ParseScript(value, "script", out.Script, error)) return false;
    // A script that quits ends the program instead.
    out.HoldAtScriptEnd = std::none_of(out.Script.begin(), out.Script.end(),
                                       [](const ScriptAction& a) { return a.What == ScriptAction::Kind::Quit; });
    return true;
  }
  error = "unknown URL parameter '" + std::string(name) + "'";
  return false;
}

}  // namespace

bool ParseWebParameters(int count, const char* const* nameValues, WebOptions& out, std::string& error) {
  std::vector<std::string> args{"dredmole"};
  for (int i = 0; i + 1 < count; i += 2)
    if (!ToCommandLine(nameValues[i], nameValues[i + 1], args, out, error)) return false;
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string message;
  if (ParseOptions(int(argv.size()), argv.data(), out.Host, message) == ParseOutcome::Run) return true;
  // The option's own message, in the page's words.
  error = message.empty() ? "these URL parameters do not make a session" : InUrlWords(message);
  return false;
}
