// The command line as the usual conventions have it: -h, --name=value beside
// --name value, adapter names in any case; every refused form has a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/options.h"
#include "support/harness.h"

namespace {

// Keeps the outcome, the options and the message of one parse together, so a test can check a
// field and still print Error when the check fails.
struct Parsed {
  ParseOutcome Outcome;
  HostOptions Options;
  std::string Error;
};

// Runs ParseOptions on fresh options each time, so nothing one command line sets can leak into the
// next. The list is taken by value because the next step changes it, and the caller still prints
// its own arguments in failure messages.
Parsed Parse(std::vector<const char*> args) {
  // The program's name fills argv[0]: the list {"-h"} reaches ParseOptions as a count of 2 with
  // "-h" at index 1.
  args.insert(args.begin(), "dredmole");
  // The braces give Outcome a definite starting value; without them it would be indeterminate
  // until assigned.
  Parsed p{};
  p.Outcome = ParseOptions(int(args.size()), args.data(), p.Options, p.Error);
  return p;
}

TEST(Options, AcceptedForms) {
  struct Case {
    std::vector<const char*> Args;
    ParseOutcome Outcome;
  };
  // The last case mixes both ways of giving a value in one command line and takes volume 0, the
  // lowest percentage allowed.
  for (const Case& c : {Case{{"-h"}, ParseOutcome::ShowHelp}, Case{{"--help"}, ParseOutcome::ShowHelp},
                        Case{{"--version"}, ParseOutcome::ShowVersion}, Case{{"--scale=3"}, ParseOutcome::Run},
                        Case{{"--adapter=EGA", "--volume", "0"}, ParseOutcome::Run}}) {
    const Parsed p = Parse(c.Args);
    EXPECT_EQ(p.Outcome, c.Outcome) << c.Args[0] << ": " << p.Error;
  }
  // One long line, so that options which consume the next argument ("--out", "snaps") stand beside
  // ones that carry their value or take none. --script has to be here, because --headless without
  // it is refused.
  const Parsed p = Parse({"--headless", "--script=s.txt", "--out", "snaps", "--wav=a=b.wav", "--adapter", "Ega-Mono",
                          "--memory=1000", "--clock=1991-06-01 10:20:30.45", "--scale", "2", "--volume=7", "--mute",
                          "--no-aspect", "--fullscreen"});
  // ASSERT rather than EXPECT: after a failed parse the field checks below would only add noise.
  ASSERT_EQ(p.Outcome, ParseOutcome::Run) << p.Error;
  EXPECT_TRUE(p.Options.Headless);
  EXPECT_EQ(p.Options.ScriptPath, "s.txt");
  EXPECT_EQ(p.Options.OutDir, "snaps");
  EXPECT_EQ(p.Options.WavPath, "a=b.wav");  // only the first '=' divides name and value
  EXPECT_EQ(p.Options.Machine.Adapter, AdapterCode::EgaMono);
  EXPECT_EQ(p.Options.Machine.FreeMemory, 1000u);
  EXPECT_TRUE(p.Options.ClockGiven);
  EXPECT_EQ(p.Options.Machine.Clock.Hundredths, 45);
  EXPECT_EQ(p.Options.Scale, 2);
  EXPECT_EQ(p.Options.Volume, 7);
  EXPECT_TRUE(p.Options.Mute);
  // The option is worded negatively and the field positively, so --no-aspect must leave Aspect
  // false.
  EXPECT_FALSE(p.Options.Aspect);
  EXPECT_TRUE(p.Options.Fullscreen);
  // Only acceptance is checked here, not which adapter a name selects. "3270" is a name too,
  // although it is all digits.
  for (const char* name : {"VGA", "Hercules", "ATT", "none", "NONE", "3270"})
    EXPECT_EQ(Parse({"--adapter", name}).Outcome, ParseOutcome::Run) << name;
  // --net-mode and --input-delay are refused without --host or --join, so --join comes along. The
  // delay of 2 is the top of its range, 0 to 2.
  const Parsed net = Parse({"--join=10.0.0.2", "--net-mode", "lockstep", "--input-delay=2"});
  ASSERT_EQ(net.Outcome, ParseOutcome::Run) << net.Error;
  EXPECT_EQ(net.Options.Mode, NetMode::Lockstep);
  EXPECT_EQ(net.Options.InputDelay, 2);
  EXPECT_EQ(Parse({"--host"}).Options.Mode, NetMode::Rollback);
  // With no --input-delay the field is -1, outside the accepted 0 to 2, so it cannot be confused
  // with an explicit 0.
  EXPECT_EQ(Parse({"--host"}).Options.InputDelay, -1);
  // A replay named alone, as a file manager opens one.
  EXPECT_EQ(Parse({"--scale=2", "/home/me/last match.dmr"}).Options.ReplayPath, "/home/me/last match.dmr");
}

// Message need only be a part of the error, so a case may quote just the piece that identifies the
// refusal.
TEST(Options, RefusedFormsSayWhy) {
  struct Case {
    std::vector<const char*> Args;
    const char* Message;
  };
  // An unknown option is quoted without its value: "--bogus=1" is reported as '--bogus'. A missing
  // value and an empty one can differ: "--scale" needs a value, while "--scale=" fails the range
  // check; "--out=" counts as missing. A bare a.dmr stands for --replay, so its conflict with
  // --computer names an option that was not typed.
  for (const Case& c : {Case{{"--bogus"}, "unknown option '--bogus'"},
                        Case{{"--bogus=1"}, "unknown option '--bogus'"},
                        Case{{"-x"}, "unknown option '-x'"},
                        Case{{"match.txt"}, "unknown option 'match.txt'"},
                        Case{{"a.dmr", "--computer=green"}, "--replay cannot be used with --computer"},
                        Case{{"--mute=yes"}, "--mute takes no value"},
                        Case{{"--help=me"}, "--help takes no value"},
                        Case{{"--scale"}, "--scale needs a value"},
                        Case{{"--scale="}, "--scale takes a whole number from 1 to 16"},
                        Case{{"--scale=0"}, "--scale takes a whole number from 1 to 16"},
                        Case{{"--out="}, "--out needs a value"},
                        Case{{"--adapter=tandy"}, "unknown adapter 'tandy'"},
                        Case{{"--volume", "101"}, "--volume takes a percentage from 0 to 100"},
                        Case{{"--memory=-1"}, "--memory takes a number of bytes from 0 to 589824"},
                        Case{{"--clock=1991-13-01 00:00:00"}, "--clock takes"},
                        Case{{"--headless"}, "--headless needs --script FILE"},
                        Case{{"--synctest=0"}, "--synctest takes a number of frames from 1 to 60"},
                        Case{{"--synctest=61"}, "--synctest takes a number of frames from 1 to 60"},
                        Case{{"--synctest=4"}, "--synctest needs --headless"},
                        Case{{"--host", "--net-mode=fast"}, "--net-mode takes lockstep or rollback"},
                        Case{{"--host", "--input-delay=3"}, "--input-delay takes a number of ticks from 0 to 2"},
                        Case{{"--input-delay=1"}, "--net-mode and --input-delay need --host or --join"},
                        Case{{"--net-mode=lockstep"}, "--net-mode and --input-delay need --host or --join"},
                        Case{{"--headless", "--script=s", "--synctest=4", "--wav=a.wav"}, "cannot be used with --host, --join or --wav"},
                        Case{{"--headless", "--script=s", "--synctest=4", "--host"}, "--synctest needs --headless"}}) {
    const Parsed p = Parse(c.Args);
    EXPECT_EQ(p.Outcome, ParseOutcome::Error) << c.Args[0];
    EXPECT_NE(p.Error.find(c.Message), std::string::npos) << c.Args[0] << ": " << p.Error;
  }
}

TEST(Options, MeetingServerForms) {
  Parsed p = Parse({"--host", "@meet.example.org:4000"});
  ASSERT_EQ(p.Outcome, ParseOutcome::Run) << p.Error;
  EXPECT_TRUE(p.Options.NetHost);
  EXPECT_EQ(p.Options.MeetServer, "meet.example.org");
  EXPECT_EQ(p.Options.MeetPort, 4000);
  // The room code is kept as typed, in lower case here, unlike the server's letter, which is
  // stored as a capital. With no port after the server, the default applies.
  p = Parse({"--join", "k7rm3qx@10.0.0.5"});
  ASSERT_EQ(p.Outcome, ParseOutcome::Run) << p.Error;
  EXPECT_EQ(p.Options.MeetCode, "k7rm3qx");
  EXPECT_EQ(p.Options.MeetServer, "10.0.0.5");
  EXPECT_EQ(p.Options.MeetPort, meet::DefaultPort);
  p = Parse({"--server"});
  ASSERT_EQ(p.Outcome, ParseOutcome::Run) << p.Error;
  EXPECT_TRUE(p.Options.Serve);
  EXPECT_EQ(p.Options.MeetPort, meet::DefaultPort);
  // The port after --server is optional: a number there is taken as the port, and with nothing
  // after it the default stands.
  EXPECT_EQ(Parse({"--server", "5000"}).Options.MeetPort, 5000);
  EXPECT_TRUE(Parse({"--watch=K7RM3QX@h"}).Options.Watch);
  struct Case {
    std::vector<const char*> Args;
    const char* Message;
  };
  // The codes are refused for length (six and eight characters) and for content: "K7RM3Q0" has
  // seven, but 0 is not accepted, nor is a hyphen. Port 0 is refused as well, and so is an empty
  // part on either side of the '@'.
  for (const Case& c : {Case{{"--watch", "@h"}, "a room is CODE@SERVER"},
                        Case{{"--join", "K7RM3QX@"}, "a room is CODE@SERVER"},
                        Case{{"--host", "@"}, "a meeting server is @SERVER"},
                        Case{{"--watch", "K7RM3QX@h:0"}, "a port is a number"},
                        Case{{"--join", "K7RM3Q@h"}, "a room code is 7 letters and digits"},
                        Case{{"--join", "K7RM3QXX@h"}, "a room code is 7 letters and digits"},
                        Case{{"--watch", "K7RM3Q0@h"}, "a room code is 7 letters and digits"},
                        Case{{"--join", "K7RM-QX@h"}, "a room code is 7 letters and digits"},
                        Case{{"--watch", "K7RM3QX@h", "--host"}, "--watch cannot be used with"},
                        Case{{"--watch", "K7RM3QX@h", "--computer", "blue"}, "--watch cannot be used with"}}) {
    const Parsed q = Parse(c.Args);
    // A failure message reads Args[1], so each case in this table needs at least two arguments.
    EXPECT_EQ(q.Outcome, ParseOutcome::Error) << c.Args[0] << " " << c.Args[1];
    EXPECT_NE(q.Error.find(c.Message), std::string::npos) << c.Args[1] << ": " << q.Error;
  }
}

TEST(Options, ACommunityServerAndItsCounters) {
  Parsed p = Parse({"--server", "--name", "k", "--peers", "peers.txt", "--metrics", "9100"});
  ASSERT_EQ(p.Outcome, ParseOutcome::Run) << p.Error;
  EXPECT_EQ(p.Options.ServerName, 'K');
  EXPECT_EQ(p.Options.PeersPath, "peers.txt");
  // A bare port leaves the address at loopback; another address has to be written out before the
  // port.
  EXPECT_EQ(p.Options.MetricsAddress, "127.0.0.1");
  EXPECT_EQ(p.Options.MetricsPort, 9100);
  // The brackets keep the colons of an IPv6 address apart from the one before the port, and are
  // dropped from the stored address.
  p = Parse({"--server", "--metrics", "[::1]:9100"});
  ASSERT_EQ(p.Outcome, ParseOutcome::Run) << p.Error;
  EXPECT_EQ(p.Options.MetricsAddress, "::1");
  EXPECT_EQ(Parse({"--server", "--metrics=10.0.0.2:9100"}).Options.MetricsAddress, "10.0.0.2");
  struct Case {
    std::vector<const char*> Args;
    const char* Message;
  };
  // "O" is a single letter and still refused, so not every letter can name a server. ":9100" is
  // refused because a colon promises an address; the bare port is the form without one.
  for (const Case& c : {Case{{"--server", "--name", "O"}, "--name with --server takes one of"},
                        Case{{"--server", "--name", "AB"}, "--name with --server takes one of"},
                        Case{{"--server", "--peers", "p.txt"}, "--peers needs --name"},
                        Case{{"--server", "--metrics", "0"}, "a port is a number"},
                        Case{{"--server", "--metrics", ":9100"}, "--metrics takes PORT"},
                        Case{{"--metrics", "9100"}, "need --server"},
                        Case{{"--peers", "p.txt"}, "need --server"}}) {
    const Parsed q = Parse(c.Args);
    EXPECT_EQ(q.Outcome, ParseOutcome::Error) << c.Args[1];
    EXPECT_NE(q.Error.find(c.Message), std::string::npos) << c.Args[1] << ": " << q.Error;
  }
}

// --name without --server is the player's name: plain text, at most sixteen
// characters (UTF-8 counted as characters), no control characters.
TEST(Options, APlayersNameIsShortPlainText) {
  struct Case {
    const char* Name;
    bool Valid;
  };
  // The accented name of sixteen two-byte characters is 32 bytes long and passes, so a limit
  // counted in bytes would fail here. The "c1" case is well-formed UTF-8 that encodes a control
  // character; those from "cut" on are malformed. When adding names, remember that a \x escape
  // swallows any hex digits that follow it, so a letter from a to f needs the literal split.
  for (const Case& c : {Case{"Ann", true}, Case{"K", true}, Case{"Ann Marie 1992", true},
                        Case{"sixteen_chars_ok", true}, Case{"seventeen_chars_x", false},
                        Case{"\xc3\xa9l\xc3\xa8ve \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80", true},
                        Case{"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"
                             "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", true},
                        Case{"tab\there", false}, Case{"bell\a", false}, Case{"del\x7f", false},
                        Case{"c1 \xc2\x85", false}, Case{"cut \xc3", false}, Case{"stray \x80", false},
                        Case{"overlong \xc0\xae", false}, Case{"surrogate \xed\xa0\x80", false},
                        Case{"beyond \xf4\x90\x80\x80", false}}) {
    const Parsed p = Parse({"--name", c.Name});
    // Any outcome other than Run counts as refused.
    EXPECT_EQ(p.Outcome == ParseOutcome::Run, c.Valid) << c.Name << ": " << p.Error;
    if (c.Valid) {
      EXPECT_EQ(p.Options.PlayerName, c.Name);
    } else {
      // Names too long, with control characters or with broken UTF-8 share this one message.
      EXPECT_NE(p.Error.find("--name: a player's name is at most 16 characters"), std::string::npos) << p.Error;
    }
  }
  // With --server the same option is the server's letter, and no player's name.
  const Parsed server = Parse({"--server", "--name", "k"});
  EXPECT_EQ(server.Options.ServerName, 'K');
  EXPECT_EQ(server.Options.PlayerName, "");
}

TEST(Options, JoinLanAndQuickMatch) {
  Parsed p = Parse({"--join", "lan"});
  ASSERT_EQ(p.Outcome, ParseOutcome::Run) << p.Error;
  EXPECT_TRUE(p.Options.JoinLan);
  // "quick" stands where a room code would, though it is not seven characters long; it sets
  // QuickMatch and leaves MeetCode empty. The server part is still required, as the last check
  // shows.
  p = Parse({"--join", "quick@meet.example:4000"});
  ASSERT_EQ(p.Outcome, ParseOutcome::Run) << p.Error;
  EXPECT_TRUE(p.Options.QuickMatch);
  EXPECT_EQ(p.Options.MeetServer, "meet.example");
  EXPECT_EQ(p.Options.MeetPort, 4000);
  EXPECT_EQ(p.Options.MeetCode, "");
  EXPECT_FALSE(Parse({"--join", "K7RM3QX@meet.example"}).Options.QuickMatch);
  EXPECT_EQ(Parse({"--join", "quick@"}).Outcome, ParseOutcome::Error);
}

// The usage text and the README say the same of --scale.
TEST(Options, UsageAndReadmeAgreeOnScale) {
  const std::string usage = UsageText();
  // The two leading spaces tie the search to the option's own entry in the list, not a mention of
  // --scale elsewhere.
  const size_t at = usage.find("  --scale N");
  ASSERT_NE(at, std::string::npos);
  // The second argument of substr is a length, hence the subtraction. If no newline followed, the
  // rest of the text would be taken.
  const std::string line = usage.substr(at, usage.find('\n', at) - at);
  // The indent is dropped and a newline added, so the README's line must end exactly where the
  // usage line does; what precedes it there is not checked.
  EXPECT_NE(ReadSourceFile("README.md").find(line.substr(2) + "\n"), std::string::npos) << line;
}

}  // namespace
