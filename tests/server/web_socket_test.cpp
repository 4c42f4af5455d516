// The meeting server's two transports on loopback: pages (WebSocket) and a
// program (ENet) in rooms of one server, each seeing what the other sends.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <libwebsockets.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

#include "tests/server/server_thread.h"

namespace {

using namespace meet;

// One page: what it has to send and what it heard, as whole messages.
struct Page {
  lws* Wsi = nullptr;
  bool Open = false, Failed = false, Closed = false, Text = false;
  int CloseStatus = 0;  // as the server closed
  std::deque<std::vector<uint8_t>> Out;
  std::vector<std::vector<uint8_t>> In;
  std::vector<uint8_t> Partial;
  // The context may close the connection after the page is gone.
  ~Page() {
    if (Wsi) lws_set_opaque_user_data(Wsi, nullptr);
  }
};

int OnClient(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len) {
  Page* page = static_cast<Page*>(lws_get_opaque_user_data(wsi));
  if (!page) return 0;
  switch (reason) {
    case LWS_CALLBACK_CLIENT_ESTABLISHED:
      page->Open = true;
      lws_callback_on_writable(wsi);
      break;
    case LWS_CALLBACK_CLIENT_CONNECTION_ERROR: page->Failed = true, page->Wsi = nullptr; break;
    case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
      if (len >= 2) page->CloseStatus = static_cast<uint8_t*>(in)[0] << 8 | static_cast<uint8_t*>(in)[1];
      break;
    case LWS_CALLBACK_CLIENT_CLOSED: page->Closed = true, page->Wsi = nullptr; break;
    case LWS_CALLBACK_CLIENT_RECEIVE:
      page->Partial.insert(page->Partial.end(), static_cast<uint8_t*>(in), static_cast<uint8_t*>(in) + len);
      if (lws_is_final_fragment(wsi)) page->In.push_back(std::move(page->Partial)), page->Partial.clear();
      break;
    case LWS_CALLBACK_CLIENT_WRITEABLE:
      if (!page->Out.empty()) {
        std::vector<uint8_t> buffer(LWS_PRE + page->Out.front().size());
        std::memcpy(buffer.data() + LWS_PRE, page->Out.front().data(), page->Out.front().size());
        lws_write(wsi, buffer.data() + LWS_PRE, page->Out.front().size(), page->Text ? LWS_WRITE_TEXT : LWS_WRITE_BINARY);
        page->Out.pop_front();
      }
      if (!page->Out.empty()) lws_callback_on_writable(wsi);
      break;
    default: break;
  }
  return 0;
}

// The name must be the one Connect asks for, or the connection would not be bound to OnClient. The
// empty entry ends the list.
const lws_protocols ClientProtocols[] = {{"dredmole-meet", OnClient, 0, MaxMessageBytes, 0, nullptr, 0},
                                         {nullptr, nullptr, 0, 0, 0, nullptr, 0}};

// List sits inside the struct because Wake gets only a pointer to it and works back to the Timer,
// and so to the context.
struct Timer {
  lws_sorted_usec_list_t List{};
  lws_context* Context = nullptr;
};

// lws sleeps until something happens; this brings it back now and then to look at the clock.
void Wake(lws_sorted_usec_list_t* sul) {
  Timer* t = lws_container_of(sul, Timer, List);
  // An lws timer fires once, so it sets itself again each time, 20 ms ahead.
  lws_sul_schedule(t->Context, 0, &t->List, Wake, 20 * LWS_US_PER_MS);
}

// WriteMessage fills the buffer while the end pointer is being worked out. If it refuses the
// message it returns 0 and the result is empty.
std::vector<uint8_t> Bytes(const Message& m) {
  uint8_t b[MaxMessageBytes];
  return std::vector<uint8_t>(b, b + WriteMessage(m, b));
}

// Each test its own port, so that tests running at once never meet.
struct Loopback : ::testing::Test {
  explicit Loopback(uint16_t port, const Limits& limit = Limits{}) : Port(port), Limit(limit) {}
  const uint16_t Port;
  const Limits Limit;
  ServerThread Server;
  lws_context* Context = nullptr;
  Timer Tick;
  ENetHost* Native = nullptr;
  ENetPeer* NativePeer = nullptr;
  std::vector<std::pair<uint8_t, std::vector<uint8_t>>> NativeIn;  // channel, bytes
  bool NativeUp = false;

  void SetUp() override {
    Server.Start(Port, Limit);
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = ClientProtocols;
    Context = lws_create_context(&info);
    ASSERT_NE(Context, nullptr);
    Tick.Context = Context;
    lws_sul_schedule(Context, 0, &Tick.List, Wake, 20 * LWS_US_PER_MS);
    ASSERT_EQ(enet_initialize(), 0);
    Native = enet_host_create(nullptr, 1, Channels, 0, 0);
  }
  void TearDown() override {
    if (Native) enet_host_destroy(Native);
    enet_deinitialize();
    lws_context_destroy(Context);
    Server.Stop();
  }
  // Serves both clients until `done` or five seconds have gone by.
  bool Until(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      lws_service(Context, 0);
      ENetEvent e;
      while (enet_host_service(Native, &e, 1) > 0) {
        if (e.type == ENET_EVENT_TYPE_CONNECT) NativeUp = true;
        if (e.type == ENET_EVENT_TYPE_RECEIVE) {
          NativeIn.emplace_back(e.channelID, std::vector<uint8_t>(e.packet->data, e.packet->data + e.packet->dataLength));
          enet_packet_destroy(e.packet);
        }
      }
    }
    return true;
  }
  void Connect(Page& page) {
    lws_client_connect_info c{};
    c.context = Context;
    c.address = "127.0.0.1";
    c.port = Port;
    c.path = "/";
    c.host = "127.0.0.1";
    c.origin = "127.0.0.1";
    c.protocol = "dredmole-meet";
    c.opaque_user_data = &page;
    // The server may still be starting: try again until it answers.
    ASSERT_TRUE(Until([&] {
      if (page.Open) return true;
      if (!page.Wsi || page.Failed) {
        page.Failed = false;
        page.Wsi = lws_client_connect_via_info(&c);
      }
      return false;
    }));
  }
  void Say(Page& page, const Message& m) {
    page.Out.push_back(Bytes(m));
    lws_callback_on_writable(page.Wsi);
  }
  // Waits for a message of kind `t` to `page`; it is taken out of what was heard.
  bool Hear(Page& page, Type t, Message& out, std::vector<uint8_t>& keep) {
    return Until([&] {
      for (size_t i = 0; i < page.In.size(); ++i) {
        if (ReadMessage(page.In[i].data(), page.In[i].size(), out) && out.Kind == t) {
          keep = page.In[i];
          ReadMessage(keep.data(), keep.size(), out);
          page.In.erase(page.In.begin() + std::ptrdiff_t(i));
          return true;
        }
      }
      return false;
    });
  }
};

struct Pages : Loopback {
  Pages() : Loopback(28260) {}
};
struct Mixed : Loopback {
  Mixed() : Loopback(28261) {}
};
struct PageFrames : Loopback {
  PageFrames() : Loopback(28262) {}
};
struct PageFlood : Loopback {
  PageFlood() : Loopback(28266) {}
};
struct PageGoodbye : Loopback {
  PageGoodbye() : Loopback(28267) {}
};
Limits OnePage() {
  Limits l;
  l.Connections = 1;
  return l;
}
struct PageRefused : Loopback {
  PageRefused() : Loopback(28269, OnePage()) {}
};

Message Of(Type t, const char* code = nullptr) {
  Message m;
  m.Kind = t;
  if (code) std::memcpy(m.Code, code, CodeLength + 1);
  return m;
}

TEST_F(Pages, MeetAndRelayOverWebSocket) {
  Page a, b;
  Connect(a);
  Connect(b);
  Message m;
  std::vector<uint8_t> keep;
  Say(a, Of(Type::Open));
  ASSERT_TRUE(Hear(a, Type::Opened, m, keep));
  // Copied to a string because m is overwritten by the next Hear.
  const std::string code = m.Code;
  Say(b, Of(Type::Join, code.c_str()));
  ASSERT_TRUE(Hear(b, Type::Paired, m, keep));
  EXPECT_EQ(m.Seat, 1);
  EXPECT_EQ(m.Theirs.Ip, 0u) << "a page is never offered a straight way";
  // The Flag is left unset, so the room is relayed; the game datagram below depends on that.
  Message relay = Of(Type::Path);
  Say(b, relay);
  ASSERT_TRUE(Hear(a, Type::PathIs, m, keep));
  const uint8_t datagram[] = {'D', 'M', 6, 0, 1};
  Message game = Of(Type::Game);
  game.Flag = 1;
  game.Bytes = datagram;
  game.Size = sizeof datagram;
  Say(a, game);
  ASSERT_TRUE(Hear(b, Type::Game, m, keep));
  EXPECT_EQ(m.Flag, 1);
  EXPECT_EQ(std::vector<uint8_t>(m.Bytes, m.Bytes + m.Size), std::vector<uint8_t>(datagram, datagram + 5));
}

TEST_F(Mixed, AProgramAndAPageShareARoom) {
  ENetAddress server{};
  enet_address_set_host(&server, "127.0.0.1");
  server.port = Port;
  Page page;
  Connect(page);
  NativePeer = enet_host_connect(Native, &server, Channels, 0);
  ASSERT_TRUE(Until([&] { return NativeUp; }));
  // The program sends the same message bytes as a page would, but bare in an ENet packet on the
  // meeting channel.
  const std::vector<uint8_t> open = Bytes(Of(Type::Open));
  enet_peer_send(NativePeer, ChannelMeet, enet_packet_create(open.data(), open.size(), ENET_PACKET_FLAG_RELIABLE));
  Message m;
  ASSERT_TRUE(Until([&] { return !NativeIn.empty(); }));
  ASSERT_TRUE(ReadMessage(NativeIn[0].second.data(), NativeIn[0].second.size(), m));
  ASSERT_EQ(m.Kind, Type::Opened);
  const std::string code = m.Code;
  NativeIn.clear();
  std::vector<uint8_t> keep;
  Say(page, Of(Type::Join, code.c_str()));
  ASSERT_TRUE(Hear(page, Type::Paired, m, keep));
  Say(page, Of(Type::Path));
  ASSERT_TRUE(Hear(page, Type::PathIs, m, keep));
  // The program's keys datagram reaches the page inside a Game message, unreliable as sent.
  const uint8_t keys[] = {'D', 'M', 6, 9, 9, 9};
  enet_peer_send(NativePeer, ChannelKeys, enet_packet_create(keys, sizeof keys, ENET_PACKET_FLAG_UNSEQUENCED));
  ASSERT_TRUE(Hear(page, Type::Game, m, keep));
  EXPECT_EQ(m.Flag, 0);
  EXPECT_EQ(std::vector<uint8_t>(m.Bytes, m.Bytes + m.Size), std::vector<uint8_t>(keys, keys + sizeof keys));
  // The page's reliable datagram reaches the program bare, on the reliable channel.
  const uint8_t bye[] = {'D', 'M', 8, 1};
  Message game = Of(Type::Game);
  game.Flag = 1;
  game.Bytes = bye;
  game.Size = sizeof bye;
  // Emptied so that the wait below sees only what arrives after the page has spoken.
  NativeIn.clear();
  Say(page, game);
  ASSERT_TRUE(Until([&] {
    for (auto& [channel, bytes] : NativeIn)
      if (channel == ChannelReliable) return bytes == std::vector<uint8_t>(bye, bye + sizeof bye);
    return false;
  }));
}

TEST_F(PageFrames, ATextFrameClosesTheWebSocket) {
  Page page;
  Connect(page);
  page.Text = true;
  Say(page, Of(Type::Open));
  ASSERT_TRUE(Until([&] { return page.Closed; }));
  EXPECT_EQ(page.CloseStatus, LWS_CLOSE_STATUS_UNACCEPTABLE_OPCODE);
  EXPECT_TRUE(page.In.empty()) << "a text frame was read as a message";
}

TEST_F(PageFlood, OneAddressHoldsFewTcpConnectionsBeforeAnyUpgrade) {
  Page page;
  Connect(page);
  // Connections that never send a byte, a couple of thousand from one address.
  constexpr int Flood = 2000;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(Port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::vector<pollfd> held;
  for (int i = 0; i < Flood; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to);
    held.push_back(pollfd{fd, POLLIN, 0});
  }
  // The server hangs up on all but a few; the rest would stay until their timeout.
  size_t open = held.size();
  Until([&] {
    poll(held.data(), held.size(), 10);
    open = 0;
    for (pollfd& p : held) open += !(p.revents & (POLLIN | POLLHUP | POLLERR));
    return open < Limits{}.PerAddress;
  });
  EXPECT_LT(open, Limits{}.PerAddress) << "connections held from one address";
  for (pollfd& p : held) close(p.fd);
  // The page's own room goes on.
  Message m;
  std::vector<uint8_t> keep;
  Say(page, Of(Type::Open));
  EXPECT_TRUE(Hear(page, Type::Opened, m, keep));
}

TEST_F(PageGoodbye, AStoppingServerTellsAPageItGoesAway) {
  Page page;
  Connect(page);
  StopServer = true;
  ASSERT_TRUE(Until([&] { return page.Closed; }));
  EXPECT_EQ(page.CloseStatus, LWS_CLOSE_STATUS_GOINGAWAY);
}

// A page the server cannot take hears why before the server hangs up, as a program does.
TEST_F(PageRefused, ARefusedPageHearsWhy) {
  Page first, second;
  Connect(first);
  Connect(second);
  Message m;
  std::vector<uint8_t> keep;
  ASSERT_TRUE(Hear(second, Type::Refused, m, keep));
  EXPECT_EQ(Refusal(m.Flag), Refusal::TooMany);
  EXPECT_TRUE(Until([&] { return second.Closed; }));
  Say(first, Of(Type::Open));
  EXPECT_TRUE(Hear(first, Type::Opened, m, keep)) << "the page already in is untouched";
}

}  // namespace
