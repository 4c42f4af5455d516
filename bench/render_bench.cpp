#include <benchmark/benchmark.h>

#include <memory>

#include "game/display/low_res.h"
#include "support/headless_machine.h"
#include "platform/memory.h"
#include "platform/pc.h"
#include "platform/render.h"
#include "platform/video.h"
#include "game/state/program.h"

namespace {

// Every cell different from its neighbours, so no pattern helps the renderer.
void FillCells(Memory& m, int cells, uint8_t character) {
  for (int i = 0; i < cells; ++i) {
    m.SetByte(Address::TextScreen + 2 * i, character ? character : uint8_t('A' + i % 26));
    m.SetByte(Address::TextScreen + 2 * i + 1, uint8_t(i * 7 + i / 80));
  }
}

// Rendering a full 80 x 25 text screen to RGB (target: at most 0.3 ms).
void BM_RenderTextScreen(benchmark::State& state) {
  Memory memory;
  VideoAdapter video;
  ResetAdapter(video, AdapterCode::Vga);
  SetVideoMode(video, memory, 3);
  FillCells(memory, 80 * 25, 0);
  auto picture = std::make_unique<Picture>();
  for (auto _ : state) {
    RenderPicture(video, memory, DisplayPhase{}, *picture);
    benchmark::DoNotOptimize(picture->Pixels[0]);
  }
}
BENCHMARK(BM_RenderTextScreen)->Unit(benchmark::kMicrosecond);

// Rendering a full 80 x 100 low-res screen of half-block cells, as a match
// shows it on a VGA (target: at most 0.3 ms).
void BM_RenderLowResScreen(benchmark::State& state) {
  HeadlessMachine machine;
  Pc* const pc = machine.Machine.get();
  EnterLowRes(*machine.Game);
  FillCells(pc->Mem, 80 * 100, 221);
  auto picture = std::make_unique<Picture>();
  for (auto _ : state) {
    RenderPicture(pc->Video, pc->Mem, DisplayPhase{}, *picture);
    benchmark::DoNotOptimize(picture->Pixels[0]);
  }
}
BENCHMARK(BM_RenderLowResScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
