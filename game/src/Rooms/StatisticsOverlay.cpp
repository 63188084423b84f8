#include "Rooms/StatisticsOverlay.h"

#include "Managers/FontManager.h"
#include "PipelineValues.h"
#include "utilities/StringConvert.h"

StatisticsOverlay::StatisticsOverlay() {
    rateText.position = {5.0F, 28.0F};
    rateText.colour = {1.0F, 0.7F, 0.0F, 1.0F};
    titleText.text = title;
    titleText.colour = {1.0F, 1.0F, 1.0F, 1.0F};
}

void StatisticsOverlay::setUpdateCount(std::int32_t count) {
    rateText.text = "UPS " + dun::Util::toString(count);
}

void StatisticsOverlay::render(dun::Graphics::Canvas& canvas, const dun::Util::Vector<int, 2>& resolution) {
    if (rateText.font == nullptr) {
        auto& fonts = fontManager[dataPackage + "fonts/lucon.ttf"];
        rateText.font = &fonts(30, mipmapTextures).getFont();
        titleText.font = &fonts(17, mipmapTextures).getFont();
    }
    // The width and height are those of the last layout, so the very first frame starts at the right edge.
    titleText.position = {static_cast<float>(resolution.x()) - titleText.width - 5.0F,
                          titleText.height + 5.0F};
    canvas.addText(&titleText);
    canvas.addText(&rateText);
}
