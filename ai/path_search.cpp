#include "ai/path_search.h"

#include <algorithm>
#include <cstdlib>

#include "game/state/round_state.h"

namespace {

constexpr uint8_t Expanded = 0x80;
// Frames per pixel, doubled: clear ground one pixel per frame, dirt one per
// three. A diagonal step is as fast, but costs a little more so that straight
// runs win ties and the path does not zigzag.
constexpr uint16_t ClearStep = 2, DirtStep = 6, DiagonalExtra = 1;
// Tank centres may be here: the rock border keeps every tank far from the edges.
constexpr int MinI = 8, MaxI = LatticeWidth - 9, MinJ = 8, MaxJ = LatticeHeight - 9;

// Three pixels of the front of a tank that has just stepped in a direction,
// relative to its new centre: dirt there means the step is dug, not driven.
struct FrontSample {
  int8_t X[3], Y[3];
};
constexpr FrontSample Front[8] = {
    {{-2, 0, 2}, {-2, -3, -2}}, {{0, 2, 3}, {-3, -2, 0}}, {{2, 3, 2}, {-2, 0, 2}}, {{3, 2, 0}, {0, 2, 3}},
    {{-2, 0, 2}, {2, 3, 2}},    {{-3, -2, 0}, {0, 2, 3}}, {{-2, -3, -2}, {-2, 0, 2}}, {{0, -2, -3}, {-3, -2, 0}},
};

bool Seen(const TerrainKnowledge& k, int x, int y) {
  return k.Seen == nullptr || k.Seen[(y / CellSize) * CellColumns + x / CellSize] != 0;
}

bool IsDirt(const WorldMap& w, int x, int y) {
  return ObstacleClass[GetWorldPixel(w, int16_t(x), int16_t(y))] == 1;
}

// Open ground in a line of the other tank's fire, within the reach of a shot
// that still leaves time to see it: dearer than digging a way beside it.
constexpr uint16_t InLineStep = 8;
constexpr int LineReach = 200, LineNear = 4;
bool OnLineOfFire(const TerrainKnowledge& k, int x, int y) {
  if (k.ThreatX < 0) return false;
  const int dx = x - k.ThreatX, dy = y - k.ThreatY;
  const int ax = std::abs(dx), ay = std::abs(dy), far = std::max(ax, ay);
  if (far > LineReach || far < LineNear) return false;
  return ax <= 3 || ay <= 3 || std::abs(ax - ay) <= 4;
}

// On the line the other tank fires along now, every step, dug or driven,
// walks into its stream of shots: the way goes round it, or crosses it short.
constexpr uint16_t AimedStep = 40;
bool OnAimedLine(const TerrainKnowledge& k, int x, int y) {
  if (k.ThreatX < 0 || k.ThreatAims < 0) return false;
  const int rx = x - k.ThreatX, ry = y - k.ThreatY, dx = DirectionDX[k.ThreatAims], dy = DirectionDY[k.ThreatAims];
  const int along = dx != 0 ? rx * dx : ry * dy;
  const int off = dx == 0 ? std::abs(rx) : dy == 0 ? std::abs(ry) : std::abs(rx * dx - ry * dy) / 2;
  return along >= LineNear && along <= k.AimReach && off <= 4;
}

// The cost of the step onto (nx, ny) in direction d, or 0 when the tank may
// not make it: the move rule asks only whether the footprint fits there.
uint16_t StepCost(const TerrainKnowledge& k, int nx, int ny, int d) {
  const uint16_t extra = (d & 1) ? DiagonalExtra : 0;
  if (!Seen(k, nx, ny)) return uint16_t(DirtStep + extra);
  if (!TankFits(*k.Blocked, nx, ny, d)) return 0;
  const FrontSample& f = Front[d];
  const uint16_t line = OnLineOfFire(k, nx, ny) ? InLineStep : 0;
  if (OnAimedLine(k, nx, ny)) return uint16_t(DirtStep + extra + AimedStep);
  for (int i = 0; i < 3; ++i)
    if (IsDirt(*k.World, nx + f.X[i], ny + f.Y[i])) return uint16_t(DirtStep + extra + (k.ThreatHolds ? line : 0));
  return uint16_t(ClearStep + extra + line);
}

uint16_t Heuristic(int32_t node, int32_t goal) {
  const int di = std::abs(node % LatticeWidth - goal % LatticeWidth);
  const int dj = std::abs(node / LatticeWidth - goal / LatticeWidth);
  // Priced as dirt, and half as much again: the search heads for the goal
  // rather than weighing every equal way there (on this lattice there are
  // very many), and still takes a tunnel where it clearly saves time.
  const int dirt = DirtStep * std::max(di, dj) + DiagonalExtra * std::min(di, dj);
  return uint16_t(std::min(65535, dirt * 3 / 2));
}

uint64_t OpenKey(uint16_t f, uint16_t h, int32_t node) {
  return (uint64_t(f) << 40) | (uint64_t(h) << 20) | uint64_t(node);
}

void Push(PathSearch& s, uint64_t key) {
  if (s.OpenCount >= PathSearch::OpenCapacity) return;  // dropped: the search goes on with what it holds
  int i = s.OpenCount++;
  while (i > 0) {
    const int parent = (i - 1) / 2;
    if (s.Open[parent] <= key) break;
    s.Open[i] = s.Open[parent];
    i = parent;
  }
  s.Open[i] = key;
}

uint64_t Pop(PathSearch& s) {
  const uint64_t top = s.Open[0];
  const uint64_t last = s.Open[--s.OpenCount];
  int i = 0;
  for (;;) {
    int child = 2 * i + 1;
    if (child >= s.OpenCount) break;
    if (child + 1 < s.OpenCount && s.Open[child + 1] < s.Open[child]) ++child;
    if (last <= s.Open[child]) break;
    s.Open[i] = s.Open[child];
    i = child;
  }
  if (s.OpenCount > 0) s.Open[i] = last;
  return top;
}

int32_t ClampedNode(int16_t x, int16_t y) {
  return std::clamp<int>(y, MinJ, MaxJ) * LatticeWidth + std::clamp<int>(x, MinI, MaxI);
}

constexpr int32_t NodeStep(int d) { return DirectionDY[d] * LatticeWidth + DirectionDX[d]; }

void MakePath(PathSearch& s, int32_t end) {
  int length = 1;
  for (int32_t n = end; n != s.Start; n -= NodeStep(s.Link[n] & 7)) ++length;
  // A path longer than the store keeps its start: that is the part driven first.
  int32_t n = end;
  for (int skip = length - PathSearch::MaxPath; skip > 0; --skip) n -= NodeStep(s.Link[n] & 7);
  s.PathLength = std::min(length, PathSearch::MaxPath);
  for (int i = s.PathLength - 1; i >= 0; --i) {
    s.Path[i] = n;
    if (i > 0) n -= NodeStep(s.Link[n] & 7);
  }
  s.PathReachesGoal = end == s.Goal;
}

void Finish(PathSearch& s, int32_t end) {
  s.Running = false;
  MakePath(s, end);
}

}  // namespace

void ClearPathSearch(PathSearch& s) {
  std::fill(std::begin(s.Visit), std::end(s.Visit), uint16_t(0));
  std::fill(std::begin(s.Avoid), std::end(s.Avoid), uint8_t(0));
  s.SearchNumber = 0;
  s.Running = false;
  s.PathLength = 0;
  s.AvoidedCount = 0;
}

void StartPathSearch(PathSearch& s, int16_t x, int16_t y, int16_t goalX, int16_t goalY) {
  // Search numbers tell this search's nodes from older ones; when they wrap, start clean.
  if (++s.SearchNumber == 0) {
    std::fill(std::begin(s.Visit), std::end(s.Visit), uint16_t(0));
    s.SearchNumber = 1;
  }
  s.Start = ClampedNode(x, y);
  s.Goal = ClampedNode(goalX, goalY);
  s.Best = s.Start;
  s.BestH = Heuristic(s.Start, s.Goal);
  s.OpenCount = 0;
  s.Expanded = 0;
  s.Visit[s.Start] = s.SearchNumber;
  s.Cost[s.Start] = 0;
  s.Link[s.Start] = 0;
  Push(s, OpenKey(s.BestH, s.BestH, s.Start));
  s.Running = true;
}

bool StepPathSearch(PathSearch& s, const TerrainKnowledge& k, int budget) {
  if (!s.Running) return false;
  while (budget-- > 0) {
    if (s.OpenCount == 0 || s.Expanded >= PathSearch::MaxExpansions) {
      Finish(s, s.Best);
      return true;
    }
    const int32_t node = int32_t(Pop(s) & 0xFFFFF);
    if (s.Link[node] & Expanded) continue;  // a stale entry: reached more cheaply before
    s.Link[node] |= Expanded;
    ++s.Expanded;
    if (node == s.Goal) {
      Finish(s, node);
      return true;
    }
    const uint16_t h = Heuristic(node, s.Goal);
    if (h < s.BestH) {
      s.BestH = h;
      s.Best = node;
    }
    const int i = node % LatticeWidth, j = node / LatticeWidth;
    for (int d = 0; d < 8; ++d) {
      const int ni = i + DirectionDX[d], nj = j + DirectionDY[d];
      if (ni < MinI || ni > MaxI || nj < MinJ || nj > MaxJ) continue;
      const int32_t next = nj * LatticeWidth + ni;
      if (s.Avoid[next]) continue;
      const bool fresh = s.Visit[next] != s.SearchNumber;
      if (!fresh && (s.Link[next] & Expanded)) continue;
      const uint16_t step = StepCost(k, ni, nj, d);
      if (step == 0) continue;
      const uint16_t cost = uint16_t(std::min(65535, s.Cost[node] + step));
      if (!fresh && cost >= s.Cost[next]) continue;
      s.Visit[next] = s.SearchNumber;
      s.Cost[next] = cost;
      s.Link[next] = uint8_t(d);
      const uint16_t nh = Heuristic(next, s.Goal);
      Push(s, OpenKey(uint16_t(std::min(65535, cost + nh)), nh, next));
    }
  }
  return false;
}

void AvoidNode(PathSearch& s, int32_t node) {
  if (node < 0 || node >= LatticeNodes || s.Avoid[node]) return;
  if (s.AvoidedCount >= PathSearch::MaxAvoided) return;
  s.Avoid[node] = 1;
  s.Avoided[s.AvoidedCount++] = node;
}

void ForgetAvoidedNodes(PathSearch& s) {
  for (int i = 0; i < s.AvoidedCount; ++i) s.Avoid[s.Avoided[i]] = 0;
  s.AvoidedCount = 0;
}
