#include <benchmark/benchmark.h>

#include <memory>

#include "platform/memory.h"
#include "platform/render.h"
#include "platform/video.h"

// Rendering a full 80 x 25 text screen to RGB (target: at most 0.3 ms).
static void BM_RenderTextScreen(benchmark::State& state) {
  Memory memory;
  VideoAdapter video;
  ResetAdapter(video, AdapterCode::Vga);
  SetVideoMode(video, memory, 3);
  for (int i = 0; i < 2000; ++i) {
    memory.SetByte(Address::TextScreen + 2 * i, uint8_t('A' + i % 26));
    memory.SetByte(Address::TextScreen + 2 * i + 1, uint8_t(i));
  }
  auto picture = std::make_unique<Picture>();
  for (auto _ : state) {
    RenderPicture(video, memory, DisplayPhase{}, *picture);
    benchmark::DoNotOptimize(picture->Pixels[0]);
  }
}
BENCHMARK(BM_RenderTextScreen);
