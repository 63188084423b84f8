/*
 * Builds named sprite animations from a configuration file: each skin reads its own section and
 * any per-frame sections, asks the texture manager for a shared sheet or for per-frame images, and
 * stores ready-made sprites with their sort data. Sizes and texture coordinates that depend on an
 * image still loading are left for getFrame to fill in on first read. A skin may name a next skin,
 * which is built in the same call and then checked for chains that come back on themselves. The
 * set keeps its skins in a map under a recursive mutex and creates them on request; build takes
 * the set's lock before the skin's.
 */
#include "SkinSet.h"

#include "Graphics/Texture.h"
#include "Utilities/Exception.h"
#include "utilities/StringConvert.h"
#include "utilities/Throw.h"

#include <exception>
#include <set>

using dun::Util::BasicString;
using dun::Util::Vec2f;
using dun::Util::Vec2i;
using dun::Util::Vec4f;
using String = SkinSet::String;

namespace {

// Points into the section's own storage, so the result stays valid only while the section is
// unchanged; null means the key is absent.
const String* findKey(dun::Media::Config::Section& section, const char* key) {
    const auto found = section.find(String(key));
    return found == section.end() ? nullptr : &found->second;
}

// Turns a conversion failure into a message naming the key, its text and the skin, followed by the
// caller's context.
int readInteger(const String& value, const char* key, const String& skin, const String& context) {
    try {
        return dun::Util::toIntegral<int>(value);
    } catch (const std::exception&) {
        DUN_THROW("\"" + String(key) + "\" in skin configuration is not a valid integer value! [skin=" +
                  skin + "][" + String(key) + "=" + value + "]" + context);
    }
}

float readDecimal(const String& value, const char* key, const String& skin, const String& context) {
    try {
        return dun::Util::toDecimal<float>(value);
    } catch (const std::exception&) {
        DUN_THROW("\"" + String(key) + "\" in skin configuration is not a valid decimal value! [skin=" +
                  skin + "][" + String(key) + "=" + value + "]" + context);
    }
}

// The size of a texture whose asset has finished loading, else (0, 0).
Vec2i loadedSize(TextureManager::TextureAsset* asset) {
    // A missing asset and one still loading both give (0, 0), which completeFrame treats as not
    // ready.
    if (asset == nullptr || !asset->isLoaded()) {
        return Vec2i(0, 0);
    }
    return asset->getSize();
}

} // namespace

// A new skin is empty and unbuilt until build fills it.
SkinSet::SkinAsset::SkinAsset(SkinSet& set, const String& name) : IAsset(name), set(set) {}

// Sizes taken from the texture where none was configured, then the texture coordinates of the frame's
// rectangle on it. The frame is left incomplete when its rectangle does not fit on its own image.
bool SkinSet::SkinAsset::completeFrame(Frame& frame, std::size_t index, const Vec2i& textureSize) const {
    // Returns false without touching the frame, so textureReady stays false and getFrame tries
    // again on a later read.
    if (textureSize[0] <= 0 || textureSize[1] <= 0) {
        return false;
    }
    const Vec2f size(textureSize);
    if (frame.uvMustFitTexture) {
        // When the UV size comes from the texture, the rectangle is the whole image, so any
        // non-zero uvPosition fails; for example, uvPosition (32, 0) on a 64x64 image gives 32 +
        // 64 > 64 and throws.
        const Vec2f uvDimensions = frame.uvDimensionsFromTexture ? size : frame.uvDimensions;
        if (frame.uvPosition[0] + uvDimensions[0] > size[0] ||
            frame.uvPosition[1] + uvDimensions[1] > size[1]) {
            DUN_THROW("Frame UV moved beyond the texture dimensions! The skin is not configured properly. "
                      "[frame=" +
                      dun::Util::toString(static_cast<std::uint64_t>(index)) + "][section=" + address + "]" +
                      context);
        }
    }
    if (frame.dimensionsFromTexture) {
        frame.sprite.size = size;
    }
    if (frame.uvDimensionsFromTexture) {
        frame.uvDimensions = size;
    }
    // Pixels become 0..1 coordinates; for example, a 256x128 texture with uvPosition (64, 32) and
    // uvDimensions (32, 32) gives left 0.25, right 0.375, top 0.25 and bottom 0.5.
    const float left = frame.uvPosition[0] / size[0];
    const float right = left + frame.uvDimensions[0] / size[0];
    const float top = frame.uvPosition[1] / size[1];
    const float bottom = top + frame.uvDimensions[1] / size[1];
    // Corners go top-left, bottom-left, bottom-right, top-right.
    frame.sprite.textureCoordinates[0] = Vec2f(left, top);
    frame.sprite.textureCoordinates[1] = Vec2f(left, bottom);
    frame.sprite.textureCoordinates[2] = Vec2f(right, bottom);
    frame.sprite.textureCoordinates[3] = Vec2f(right, top);
    frame.textureReady = true;
    return true;
}

void SkinSet::SkinAsset::unload() {
    // The frames are cleared under the skin's lock, so a build holding that lock is not disturbed
    // mid-step.
    const std::lock_guard lock(mutex);
    frames.clear();
    next = nullptr;
    built = false;
}

void SkinSet::SkinAsset::build(TextureManager& textures, dun::Media::Config& config, const String& context) {
    // The set before the skin, as everywhere: a chained skin is looked up in the set mid-build.
    const std::lock_guard setLock(set.mutex);
    std::unique_lock lock(mutex);
    const String& name = address;
    this->context = context;
    // Reset first, so a build that throws leaves built false and no chained skin from a previous
    // build.
    built = false;
    next = nullptr;
    loop = false;
    building = true;
    // Clears building on every exit, including a throw, so a failed skin can be rebuilt later as a
    // chain target.
    struct BuildEnds {
        bool& building;
        ~BuildEnds() { building = false; }
    } buildEnds{building};

    if (!config.hasSection(String("Skins"))) {
        DUN_THROW("Could not find \"Skins\" section in skin configuration! " + context);
    }
    if (!config.hasKey(String("Skins"), name)) {
        DUN_THROW("Could not find a skin! [skin=" + name + "]" + context);
    }
    if (!config.hasSection(name)) {
        DUN_THROW("Could not find a skin section! [section=" + name + "]" + context);
    }
    auto& section = config[name];
    // "frames" and "fps" are the only keys the section must have; every other key has a default
    // below.
    const String* framesText = findKey(section, "frames");
    if (framesText == nullptr) {
        DUN_THROW("Could not find \"frames\" key in skin! [section=" + name + "]" + context);
    }
    const String* fpsText = findKey(section, "fps");
    if (fpsText == nullptr) {
        DUN_THROW("Could not find \"fps\" key in skin! [section=" + name + "]" + context);
    }

    const int frameCount = readInteger(*framesText, "frames", name, context);
    fps = readDecimal(*fpsText, "fps", name, context);
    // frameTime is in milliseconds per frame; for example, fps 25 gives 40 ms. A negative fps
    // gives 1 ms.
    frameTime = fps >= 0.0f ? 1000.0f / fps : 1.0f;
    // Frames from a previous build are dropped only after both required keys have parsed.
    frames.clear();

    const String* sheetImage = findKey(section, "sheetImage");
    Vec2i sheetPosition(0, 0);
    Vec2i sheetDimensions(0, 0);
    Vec2i frameDimensions(0, 0);
    Vec2i dimensions(0, 0);
    Vec2i framePivot(0, 0);
    Vec2f sortPivotOffset(0.0f, 0.0f);
    Vec4f colour(1.0f, 1.0f, 1.0f, 1.0f);
    float rotation = 0.0f;
    bool linearFilter = true;
    std::int32_t sortDepth = 1;
    if (const String* text = findKey(section, "sheetPosition")) {
        sheetPosition = Vec2i(*text);
    }
    if (const String* text = findKey(section, "sheetDimensions")) {
        sheetDimensions = Vec2i(*text);
    }
    const String* frameDimensionsText = findKey(section, "frameDimensions");
    if (frameDimensionsText != nullptr) {
        frameDimensions = Vec2i(*frameDimensionsText);
    }
    const String* dimensionsText = findKey(section, "dimensions");
    if (dimensionsText != nullptr) {
        dimensions = Vec2i(*dimensionsText);
    }
    if (const String* text = findKey(section, "framePivot")) {
        framePivot = Vec2i(*text);
    }
    if (const String* text = findKey(section, "frameSortPivotOffset")) {
        sortPivotOffset = Vec2f(*text);
    }
    if (const String* text = findKey(section, "frameRGBA")) {
        colour = Vec4f(*text);
    }
    if (const String* text = findKey(section, "frameRotation")) {
        rotation = readDecimal(*text, "frameRotation", name, context);
    }
    if (const String* text = findKey(section, "frameLinearFilter")) {
        linearFilter = readInteger(*text, "frameLinearFilter", name, context) != 0;
    }
    if (const String* text = findKey(section, "frameSortDepth")) {
        sortDepth = readInteger(*text, "frameSortDepth", name, context);
    }
    if (const String* text = findKey(section, "loop")) {
        loop = readInteger(*text, "loop", name, context) != 0;
    }

    // Stays null when the skin has no sheet; each frame must then bring its own image, or the
    // checks below throw.
    TextureManager::TextureAsset* sheet = nullptr;
    if (sheetImage != nullptr) {
        try {
            sheet = &textures[*sheetImage];
        } catch (const dun::Util::Exception&) {
            DUN_THROW("Could not load the sheet image required for skin! [section=" + name +
                      "][image=" + *sheetImage + "]" + context);
        }
        // (0, 0) while the sheet is still loading; getFrame fills the sizes in once it has.
        const Vec2i sheetSize = loadedSize(sheet);
        // The loaded sheet's size stands in only for sizes the section leaves out; while the sheet
        // is still loading, both stay (0, 0).
        if (frameDimensionsText == nullptr) {
            frameDimensions = sheetSize;
        }
        if (dimensionsText == nullptr) {
            dimensions = sheetSize;
        }
    }
    // Given a UV size but no drawn size, frames are drawn at their UV size in pixels.
    if (frameDimensionsText != nullptr && dimensionsText == nullptr) {
        dimensions = frameDimensions;
    }
    // Without a positive column and row count, frames are not placed on a grid and keep uvPosition
    // (0, 0) unless their own section sets it.
    const bool sheetLaidOut = sheetDimensions[0] > 0 && sheetDimensions[1] > 0;

    for (int i = 0; i < frameCount; ++i) {
        const String frameText = dun::Util::toString(i);
        Frame frame;
        frame.textureAsset = sheet;
        frame.sprite.texture = sheet != nullptr ? &sheet->getTexture() : nullptr;
        frame.uvDimensions = Vec2f(frameDimensions);
        frame.sprite.size = Vec2f(dimensions);
        frame.sprite.position = Vec2f(framePivot);
        frame.sprite.colour = colour;
        frame.sprite.rotation = rotation;
        frame.sprite.linearFilter = linearFilter;
        frame.sortPivotOffset = sortPivotOffset;
        frame.sortDepth = sortDepth;
        // These two flags record which sizes are configured, so the others can later be taken from
        // the texture.
        bool drawnSizeConfigured = dimensionsText != nullptr || frameDimensionsText != nullptr;
        bool uvSizeConfigured = frameDimensionsText != nullptr;

        int row = 0;
        if (sheetLaidOut) {
            // Frames run left to right, then down; for example, with 4 columns and 32x32 frames,
            // frame 6 is column 2, row 1, at sheetPosition + (64, 32).
            const int column = i % sheetDimensions[0];
            row = i / sheetDimensions[0];
            // In floats: a map's numbers may be anything, and a sum past the int range is only a frame
            // beyond its image, which the image's size check reports once the image has loaded.
            frame.uvPosition = Vec2f(static_cast<float>(sheetPosition[0]) +
                                         static_cast<float>(column) * static_cast<float>(frameDimensions[0]),
                                     static_cast<float>(sheetPosition[1]) +
                                         static_cast<float>(row) * static_cast<float>(frameDimensions[1]));
        }

        bool ownImage = false;
        Vec2i ownImageSize(0, 0);
        // Per-frame overrides sit in a section named after the skin and the frame index; for
        // example, skin "Walk" frame 3 reads "Walk: 3".
        const String frameSectionName = name + ": " + frameText;
        if (config.hasSection(frameSectionName)) {
            auto& frameSection = config[frameSectionName];
            if (const String* image = findKey(frameSection, "image")) {
                try {
                    frame.textureAsset = &textures[*image];
                } catch (const dun::Util::Exception&) {
                    DUN_THROW("Could not load the frame image required for skin! [section=" + name +
                              "][image=" + *image + "]" + context);
                }
                frame.sprite.texture = &frame.textureAsset->getTexture();
                ownImage = true;
                ownImageSize = loadedSize(frame.textureAsset);
            } else if (sheet == nullptr) {
                DUN_THROW(
                    "There is no default sheet image in skin, and frame image is not overloaded! [frame=" +
                    frameText + "][section=" + name + "]" + context);
            }
            if (const String* text = findKey(frameSection, "UVposition")) {
                frame.uvPosition = Vec2f(Vec2i(*text));
            }
            if (const String* text = findKey(frameSection, "UVdimensions")) {
                frame.uvDimensions = Vec2f(Vec2i(*text));
                uvSizeConfigured = true;
            }
            if (const String* text = findKey(frameSection, "dimensions")) {
                frame.sprite.size = Vec2f(Vec2i(*text));
                drawnSizeConfigured = true;
            }
            if (const String* text = findKey(frameSection, "pivot")) {
                frame.sprite.position = Vec2f(*text);
            }
            if (const String* text = findKey(frameSection, "RGBA")) {
                frame.sprite.colour = Vec4f(*text);
            }
            if (const String* text = findKey(frameSection, "sortPivotOffset")) {
                frame.sortPivotOffset = Vec2f(*text);
            }
            if (const String* text = findKey(frameSection, "rotation")) {
                frame.sprite.rotation = readDecimal(*text, "rotation", name, context);
            }
            if (const String* text = findKey(frameSection, "linearFilter")) {
                frame.sprite.linearFilter = readInteger(*text, "linearFilter", name, context) != 0;
            }
            if (const String* text = findKey(frameSection, "sortDepth")) {
                frame.sortDepth = readInteger(*text, "sortDepth", name, context);
            }
            if (const String* text = findKey(frameSection, "delay")) {
                frame.delay = readDecimal(*text, "delay", name, context);
            }
            // A loaded own image sets the drawn size at once; if it is still loading,
            // dimensionsFromTexture lets completeFrame set it later.
            if (ownImage && ownImageSize[0] > 0 && !drawnSizeConfigured) {
                frame.sprite.size = Vec2f(ownImageSize);
            }
        }

        // Frames drawn from the sheet must fall inside its rows when there is more than one frame;
        // a single frame skips the layout checks.
        if (!ownImage) {
            if (frameCount > 1) {
                const int columns = sheetDimensions[0];
                const int rows = sheetDimensions[1];
                // Rows compare first, columns only when the rows are equal.
                if (rows < 0 || (rows == 0 && columns <= 0)) {
                    DUN_THROW(
                        "Frame sheetDimensions is less than or equal to { 0, 0 }, and is not overloaded! "
                        "[frame=" +
                        frameText + "][section=" + name + "]" + context);
                }
                // For example, sheetDimensions (4, 2) allows frames 0 to 7; frame 8 lands on row
                // 2, and 2 + 1 > 2 throws.
                if (columns <= 0 || row + 1 > rows) {
                    DUN_THROW("Frame UV moved beyond the sheetDimensions, and is not overloaded! [frame=" +
                              frameText + "][section=" + name + "]" + context);
                }
            }
            if (sheet == nullptr) {
                DUN_THROW("Could not find \"sheetImage\", and frame \"image\" is not overloaded! [section=" +
                          name + "]" + context);
            }
        }

        // Sizes left unconfigured are taken from the texture by completeFrame.
        frame.dimensionsFromTexture = !drawnSizeConfigured;
        frame.uvDimensionsFromTexture = !uvSizeConfigured;
        // Checked now if the image is already here, else by getFrame once it arrives: the same skin is
        // refused whichever comes first.
        frame.uvMustFitTexture = ownImage && sheetLaidOut;
        if (frame.uvMustFitTexture) {
            // The return value is ignored: an image still loading leaves the frame incomplete, and
            // getFrame completes it, or throws, once the image has loaded.
            completeFrame(frame, static_cast<std::size_t>(i), ownImageSize);
        }

        // Pivots are given in image pixels; sprites are drawn at the configured size.
        if (frameDimensionsText != nullptr && frame.uvDimensions[0] != 0.0f &&
            frame.uvDimensions[1] != 0.0f) {
            // For example, pivot (16, 32) with a 64x64 drawn size and 32x32 UV size scales by 2 to
            // (32, 64). This applies only when the skin's section sets frameDimensions.
            frame.sprite.position =
                frame.sprite.position * Vec2f(frame.sprite.size[0] / frame.uvDimensions[0],
                                              frame.sprite.size[1] / frame.uvDimensions[1]);
        }
        frames.push_back(frame);
    }

    // Both checks come after the loop, which does nothing for a count below 1; the message depends
    // on whether a sheet was named.
    if (sheet == nullptr && frameCount < 1) {
        DUN_THROW("Skin requires an image! [section=" + name + "]" + context);
    }
    if (frameCount < 1) {
        DUN_THROW("\"frames\" value for skin has to be greater than 0! [section=" + name + "]" + context);
    }

    if (const String* nextName = findKey(section, "nextSkin")) {
        // Asked before operator[], which would create the skin and hide whether the set already
        // held it.
        const bool known = set.hasSkin(*nextName);
        SkinAsset& chained = set[*nextName];
        // A chained skin whose last build failed would be linked with nothing to draw: a retry builds
        // it again, exactly as the first request built a skin the set did not hold. One whose build is
        // under way further up is a chain coming back, which the loop check below refuses.
        if (!known || (!chained.built && !chained.building)) {
            next = &chained;
            // Two skins chained both ways are built in either order, so one skin's lock is never held
            // while another's is taken; the set's lock keeps every other build out meanwhile.
            lock.unlock();
            chained.build(textures, config, context);
            lock.lock();
        } else if (next == nullptr) {
            next = &chained;
        }
    }
    // Runs after the chained build has returned, so the whole chain is linked. A loop throws
    // before built is set.
    checkChainLoop();
    built = true;
}

// For example, when A chains to B and B back to A, building A builds B first; B links to the A
// under way, and B's check walks B -> A -> B and throws.
void SkinSet::SkinAsset::checkChainLoop() const {
    // Also stops at a loop further down the chain that does not come back here (left by a chained
    // skin whose own build failed), which would otherwise be followed forever.
    std::set<const SkinAsset*> seen{this};
    String chain = "\"" + address + "\"";
    for (const SkinAsset* skin = next; skin != nullptr; skin = skin->next) {
        chain += " -> \"" + skin->address + "\"";
        if (!seen.insert(skin).second) {
            DUN_THROW("Cannot have an infinite loop of skin chaining! [chain=" + chain + "]" + context);
        }
    }
}

// Frames are returned by copy, so a caller's sprite does not change when a later build replaces
// the frames.
SkinSet::Frame SkinSet::SkinAsset::getFrame(std::size_t index) {
    if (index >= frames.size()) {
        DUN_THROW("Skin frame index is out of range! [skin=" + address +
                  "][frame=" + dun::Util::toString(static_cast<std::uint64_t>(index)) + "]" + context);
    }
    Frame& frame = frames[index];
    if (!frame.textureReady) {
        completeFrame(frame, index, loadedSize(frame.textureAsset));
    }
    return frame;
}

// Only looks; unlike operator[], it never creates a skin.
bool SkinSet::hasSkin(const String& name) {
    const std::lock_guard lock(mutex);
    return skins.find(name) != skins.end();
}

SkinSet::SkinAsset& SkinSet::operator[](const String& name) {
    const std::lock_guard lock(mutex);
    const auto found = skins.find(name);
    if (found != skins.end()) {
        return found->second;
    }
    // try_emplace builds the skin in place with the set and its name; std::map nodes do not move,
    // so references handed out earlier stay valid.
    return skins.try_emplace(name, *this, name).first->second;
}

// std::map iteration gives the names in key order.
std::vector<SkinSet::String> SkinSet::getNames() {
    const std::lock_guard lock(mutex);
    std::vector<String> names;
    for (const auto& entry : skins) {
        names.push_back(entry.first);
    }
    return names;
}

void SkinSet::unloadAll() {
    const std::lock_guard lock(mutex);
    // Each skin is unloaded under its own lock while the set's lock keeps builds and new skins
    // out.
    for (auto& [name, skin] : skins) {
        skin.unload();
    }
}
