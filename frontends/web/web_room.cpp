// The page shows a room's code and the link that joins it.
#include "netplay/meet_path.h"
#include "frontends/web/web_page.h"

void ShowRoomCode(const MeetLink& meet, const std::string& server) { web_show_room(meet.Code, server.c_str()); }
