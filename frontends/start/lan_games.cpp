#include "frontends/start/lan_games.h"

std::vector<LanGame> HeardLanGames() { return {}; }
