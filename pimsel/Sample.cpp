/*
 * Turns the screen pixels round the pointer into what the sampler shows: takeSample works out the
 * view, the colour and then the texts, while samePixelsAt reuses an earlier sample and renews just
 * the place.
 */
#include "Sample.h"

#include "Magnifier.h"

namespace pimsel {

Sample takeSample(QPoint pos, int halfSize, const QImage &screen, const ColorScheme &scheme)
{
    Sample sample;
    sample.sourceRect = sourceRectFor(pos, halfSize);
    sample.magnified = screen.isNull() ? QImage() : magnify(screen, halfSize);
    // Also taken when magnify gives no image, so the view has its full size either way.
    if (sample.magnified.isNull()) {
        sample.magnified = QImage(ViewSide, ViewSide, QImage::Format_RGB32);
        sample.magnified.fill(Qt::black);
        sample.pixel = -1;
    } else {
        // At every zoom the top-left pixel of the pointer's block.
        sample.pixel = static_cast<RawColor>(kit::fromQRgb(sample.magnified.pixel(24, 24)));
    }
    sample.rgb = ResolveColor(sample.pixel, scheme);
    sample.htmlCode = HtmlCodeText(sample.rgb);
    sample.colorName = ColorNameText(sample.rgb);
    sample.decimal = DecimalText(sample.rgb);
    sample.tColor = TColorText(sample.pixel);
    sample.position = PositionText(pos.x(), pos.y());
    return sample;
}

Sample samePixelsAt(const Sample &taken, QPoint pos, int halfSize)
{
    // QImage shares its data on copying, so the view's pixels are not duplicated.
    Sample sample = taken;
    sample.sourceRect = sourceRectFor(pos, halfSize);
    sample.position = PositionText(pos.x(), pos.y());
    return sample;
}

} // namespace pimsel
