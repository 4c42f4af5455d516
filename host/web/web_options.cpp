/*
 * Turns a flat list of name and value pairs into command-line arguments, so that ParseOptions
 * checks them and fills out.Host. The keylog and script parameters skip that list and go straight
 * into `out`. The first parameter that fails ends the work, and `out` may then be partly filled.
 */
#include "host/web/web_options.h"

#include <string_view>

namespace {

// Parameters that take the command line's option of the same name and value.
constexpr const char* ValueOptions[] = {"adapter", "memory", "clock", "volume", "computer"};

bool ParseSwitch(std::string_view name, std::string_view value, bool& out, std::string& error) {
  // An empty value counts as on, the same as "1".
  if (value == "1" || value.empty()) return out = true, true;
  if (value == "0") return out = false, true;
  error = std::string(name) + " takes 1 or 0";
  return false;
}

// The command line's words for its options; the page names them without dashes.
std::string InPageTerms(std::string message) {
  // The search resumes where the dashes were cut, so "--volume" becomes "volume".
  for (size_t at = message.find("--"); at != std::string::npos; at = message.find("--", at)) message.erase(at, 2);
  return message;
}

bool ToCommandLine(std::string_view name, std::string_view value, std::vector<std::string>& args, WebOptions& out,
                   std::string& error) {
  for (const char* option : ValueOptions)
    if (name == option) {
      args.push_back("--" + std::string(name));
      args.push_back(std::string(value));
      return true;
    }
  if (name == "mute") {
    bool mute = false;
    if (!ParseSwitch(name, value, mute, error)) return false;
    // The option takes no value, so mute=0 adds nothing at all.
    if (mute) args.push_back("--mute");
    return true;
  }
  if (name == "keylog") return ParseSwitch(name, value, out.KeyLog, error);
  if (name == "script") {
    if (!ParseScript(value, "script", out.Script, error)) return false;
    out.HoldAtScriptEnd = true;
    return true;
  }
  error = "unknown URL parameter '" + std::string(name) + "'";
  return false;
}

}  // namespace

bool ParseWebParameters(int count, const char* const* nameValues, WebOptions& out, std::string& error) {
  std::vector<std::string> args{"dredmole"};
  // A last name without a value is ignored.
  for (int i = 0; i + 1 < count; i += 2)
    if (!ToCommandLine(nameValues[i], nameValues[i + 1], args, out, error)) return false;
  std::vector<const char*> argv;
  // These pointers reach into the strings of `args`, which must not change until ParseOptions
  // returns.
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string message;
  if (ParseOptions(int(argv.size()), argv.data(), out.Host, message) == ParseOutcome::Run) return true;
  error = InPageTerms(message);
  return false;
}
