// One game frame per iteration: N scattered 8 × 8 sprites on the world canvas, in runs of 16 that share
// one of four textures, and the four canvases composited to the window. The one-texture case is what the
// interleaved frame should come close to when batched. The camera moves by a pixel every frame, as it
// does in play, so every frame is drawn afresh. Run under Xvfb.
#include "Graphics/Canvas.h"
#include "Graphics/Renderer.h"
#include "Graphics/Texture.h"
#include "support/GlContext.h"

#include <GL/glew.h>
#include <array>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace dun::Graphics;

namespace {

constexpr int width = 800;
constexpr int height = 600;

void renderFrames(benchmark::State& state, Renderer::DrawPath path, std::size_t textureCount = 4) {
    test::GlContext& gl = test::GlContext::get();
    const auto count = static_cast<std::size_t>(state.range(0));

    std::array<Texture, 4> textures;
    for (std::size_t t = 0; t < textures.size(); ++t) {
        std::vector<std::uint8_t> pixels;
        for (int i = 0; i < 64; ++i) {
            pixels.insert(pixels.end(),
                          {static_cast<std::uint8_t>(60 * t + i), static_cast<std::uint8_t>(4 * i),
                           static_cast<std::uint8_t>(255 - 3 * i), 255});
        }
        textures[t].loadRGBA(pixels, {8, 8}, true);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0.0f, width - 8.0f);
    std::uniform_real_distribution<float> y(0.0f, height - 8.0f);
    std::vector<Sprite> sprites(count);
    for (std::size_t i = 0; i < count; ++i) {
        sprites[i].texture = &textures[(i / 16) % textureCount];
        sprites[i].position = {x(random), y(random)};
        sprites[i].size = {8.0f, 8.0f};
    }

    std::array<Canvas, 4> canvases; // base, world, debug, overlay
    Renderer renderer;
    renderer.setDrawPath(path);
    for (Canvas& canvas : canvases) {
        canvas.setResolution({width, height});
        canvas.view.targetSize = {static_cast<float>(width), static_cast<float>(height)};
        renderer.addCanvas(&canvas);
    }
    Canvas& world = canvases[1];

    float step = 1.0f;
    for (auto _ : state) {
        for (Canvas& canvas : canvases) {
            canvas.clear();
        }
        step = -step;
        world.view.offset = {world.view.offset.x() + step, 0.0f};
        canvases[0].view = world.view;
        canvases[2].view = world.view;
        for (const Sprite& sprite : sprites) {
            world.addSprite(&sprite);
        }
        renderer.render(gl.window(), gl.context(), {width, height});
        glFinish();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
}

void BM_RenderImmediate(benchmark::State& state) {
    renderFrames(state, Renderer::DrawPath::Immediate);
}
void BM_RenderBatched(benchmark::State& state) {
    renderFrames(state, Renderer::DrawPath::Batched);
}
void BM_RenderBatchedOneTexture(benchmark::State& state) {
    renderFrames(state, Renderer::DrawPath::Batched, 1);
}

} // namespace

BENCHMARK(BM_RenderImmediate)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderBatched)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderBatchedOneTexture)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
