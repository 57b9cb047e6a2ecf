/*
 * Carries the tool settings between the widgets and the presenter. Setters show a value in the
 * widgets and refresh its preview, while the handlers pass the user's change on to the presenter.
 * Spotlight and magnifier previews are drawn over a fresh grab of a background label, and the
 * laser colour is read from the painted strip. The handlers that send call mPresenter without a
 * null test, so it must exist before they can run.
 */
#include "MainWindowBase.h"

#include "ColorSlider.h"
#include "MainWindowPresenter.h"
#include "ModeRegionWidget.h"

#include <QCheckBox>
#include <QColor>
#include <QDebug>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

namespace {

// These are page indexes of stackedWidgetModeSettings, so they must follow the order of its pages.
enum ToolPanel { kPanelSpotlight = 0, kPanelMagnifier = 1, kPanelDigitalLaser = 2, kPanelPhysicalLaser = 3 };

// The percentage next to the spotlight slider: 55 is "0%", 255 "100%",
// truncated rather than rounded.
int spotlightPercent(int alpha)
{
    // The division is done in double and cut only at the end: 60 gives 2.5 and shows 2%, where the
    // integers 5 / 200 would give 0. Values below 55 come out negative.
    return int(double(alpha - 55) / 200 * 100);
}

} // namespace

// onSliderSplotlightChanged() ends here too. setValue() with the value the slider already has
// emits nothing, so the two do not keep calling each other.
void MainWindowBase::setSplotlightTranspa(int alpha)
{
    mUi.mSliderSplotlight->setValue(alpha);
    mUi.mLabelSplotlightValue->setText(QStringLiteral("%1%").arg(spotlightPercent(alpha)));
    refreshSpotlightPreview(alpha);
}

void MainWindowBase::setMagnifierMutli(double factor)
{
    QRadioButton* const radios[]
        = { mUi.mRadioButtonMagnifier0, mUi.mRadioButtonMagnifier1, mUi.mRadioButtonMagnifier2,
            mUi.mRadioButtonMagnifier3, mUi.mRadioButtonMagnifier4 };
    // Same order as the radio buttons. These factors are exact in binary, so comparing with ==
    // works; another factor checks no button but still scales the preview.
    const double factors[] = { 1.5, 2, 3, 4, 5 };
    for (int i = 0; i < 5; ++i) {
        if (factor == factors[i])
            radios[i]->setChecked(true);
    }
    refreshMagnifierPreview(factor);
}

// The position is a place on the colour strip, not a colour. The preview is refreshed by a direct
// call because setValue() emits nothing when the position has not changed.
void MainWindowBase::setDigitalLaserColor(int position)
{
    mUi.mSliderDigitalLaser->setValue(position);
    onSliderDigitalLaserMove(position);
}

void MainWindowBase::setMouseResolution(int value)
{
    // A speed the remote reports is only shown: with the slider's handler
    // attached it would be sent straight back to the remote.
    QSlider* slider = mUi.mSliderMouseResolution;
    // disconnect() tells whether the handler was attached, so it is put back only if it was there
    // before.
    const bool attached = disconnect(slider, &QSlider::valueChanged, this,
                                     &MainWindowBase::onSloderMouseResolutionValueChanged);
    // The slider stops at its maximum while the field shows the reported number: with a maximum of
    // 100, a report of 120 puts the handle at 100 and 120 in the field.
    slider->setValue(qMin(value, slider->maximum()));
    mUi.mEditCurValue->setText(QString::number(value));
    if (attached)
        connect(slider, &QSlider::valueChanged, this, &MainWindowBase::onSloderMouseResolutionValueChanged);
}

// Only the two fields change, not the slider. The pointer value goes into the field that
// setMouseResolution() writes as well.
void MainWindowBase::showDeviceCpi(int mouseCpi, int pointerCpi)
{
    mUi.mEditCurValue->setText(QString::number(pointerCpi));
    mUi.mEditCurValue2->setText(QString::number(mouseCpi));
}

// The position is used directly as the x pixel of the strip, so slider values and strip pixels
// must correspond. An invalid colour means that nothing could be read.
QColor MainWindowBase::digitalLaserColorAt(int position)
{
    // Read from the painted strip itself, so the colour is the one the user
    // sees under the handle.
    const QPixmap pixel = mUi.mSliderDigitalLaserColor->grab(QRect(position, 1, 1, 1));
    if (pixel.isNull())
        return QColor();
    const QImage image = pixel.toImage();
    if (image.isNull() || !image.valid(0, 0))
        return QColor();
    const QColor color = image.pixelColor(0, 0);
    // Built from the three channels alone, so the result is opaque whatever alpha the pixel has.
    return QColor(color.red(), color.green(), color.blue());
}

int MainWindowBase::digitalLaserColorMaximum()
{
    return mUi.mSliderDigitalLaser->maximum();
}

int MainWindowBase::mouseResolutionMaximum()
{
    return mUi.mSliderMouseResolution->maximum();
}

void MainWindowBase::setSplotlightChecked(bool checked)
{
    mUi.mCheckBoxSplotlight->setChecked(checked);
}

void MainWindowBase::setMagnifierChecked(bool checked)
{
    mUi.mCheckBoxMagnifier->setChecked(checked);
}

void MainWindowBase::setDigitalLaserChecked(bool checked)
{
    mUi.mCheckBoxDigitalLaser->setChecked(checked);
}

void MainWindowBase::setDigitalLaserEnabled(bool enabled)
{
    mUi.mCheckBoxDigitalLaser->setEnabled(enabled);
}

void MainWindowBase::setPhysicalLaserMode(bool physical)
{
    // Without a presenter the language is -1, which matches no branch below: the panel may still
    // switch, but the button text and manual picture stay.
    const int language = mPresenter ? mPresenter->viewLanguage() : -1;
    const int productType = mPresenter ? mPresenter->productType() : 0;
    QStackedWidget* panels = mUi.stackedWidgetModeSettings;
    QPushButton* button = mUi.mButtonModeSettingsDigitalLaserV1;
    QLabel* manual = mUi.mLabelFunction;
    if (physical) {
        // Only a user who is on the digital laser panel is moved; an open spotlight or magnifier
        // panel stays. The picture is set first, so the panel appears with the right colour.
        if (panels->currentIndex() == kPanelDigitalLaser) {
            showLaserPicture();
            panels->setCurrentIndex(kPanelPhysicalLaser);
        }
        // Chinese uses one text and picture for all models. In English, model 4 must be tested
        // before the general case or it would be called red.
        if (language == 0) {
            button->setText(QStringLiteral("物理激光"));
            manual->setStyleSheet(QStringLiteral("image: url(:/res2/manual_tx300_zh_red.svg);"));
        } else if (language == 1 && productType == 4) {
            button->setText(QStringLiteral("Green Laser"));
            manual->setStyleSheet(QStringLiteral("image: url(:/res2/manual_tx400_en_green.svg);"));
        } else if (language == 1) {
            button->setText(QStringLiteral("Red Laser"));
            manual->setStyleSheet(QStringLiteral("image: url(:/res2/manual_tx300_en_red.svg);"));
        }
    } else {
        // The same rule in the other direction: only an open physical laser panel is replaced.
        if (panels->currentIndex() == kPanelPhysicalLaser)
            panels->setCurrentIndex(kPanelDigitalLaser);
        if (language == 0) {
            button->setText(QStringLiteral("数码激光"));
            manual->setStyleSheet(QStringLiteral("image: url(:/res2/manual_tx300_zh_digital.svg);"));
        } else if (language == 1) {
            button->setText(QStringLiteral("Digital Laser"));
            manual->setStyleSheet(QStringLiteral("image: url(:/res2/manual_tx300_en_digital.svg);"));
        }
    }
}

// Levels count from 0 and the buttons from 1, so level 0 checks the Level1 button. A level outside
// 0 to 2 changes nothing.
void MainWindowBase::setPhysicalLaserLevel(int level)
{
    QRadioButton* const radios[] = { mUi.mRadioButtonPhysicalLaserLevel1, mUi.mRadioButtonPhysicalLaserLevel2,
                                     mUi.mRadioButtonPhysicalLaserLevel3 };
    if (level >= 0 && level < 3)
        radios[level]->setChecked(true);
}

void MainWindowBase::onSliderDigitalLaserMove(int value)
{
    // An unreadable strip leaves the previews as they are.
    const QColor color = digitalLaserColorAt(value);
    if (!color.isValid())
        return;
    // Fills a family's pattern with red, green and blue as decimal numbers, in that order.
    const auto sheet = [&color](const char* pattern) {
        return QString::fromLatin1(pattern).arg(color.red()).arg(color.green()).arg(color.blue());
    };
    mUi.mLabelDigitalLaserCurColor->setStyleSheet(sheet(mFamily.laserSwatchSheet));
    mUi.mLabelModeSettingsDigitalLaserTest->setStyleSheet(sheet(mFamily.laserDotSheet));
}

// With sendSpeedOnRelease the speed goes out when the handle is let go; otherwise nothing is sent
// from here.
void MainWindowBase::onSliderMouseResolutionReleased()
{
    if (mFamily.sendSpeedOnRelease) {
        const int value = mUi.mSliderMouseResolution->value();
        // The second number is the first plus 2, as in sendMouseResolution(): 10 goes out as 10
        // and 12.
        mPresenter->setDeviceCpi(value, value + 2);
    } else {
        qDebug() << "onSliderMouseResolutionReleased";
    }
}

// start() on a running timer begins its interval anew, so changes in quick succession put the
// timeout off until the slider rests.
void MainWindowBase::onSloderMouseResolutionValueChanged(int value)
{
    Q_UNUSED(value) // read when the timer fires
    if (mTimerMouseResolution)
        mTimerMouseResolution->start();
}

void MainWindowBase::onCheckBoxSplotlight(bool checked)
{
    mPresenter->setDeviceSplotlight(checked);
}

void MainWindowBase::onCheckBoxMagnifier(bool checked)
{
    mPresenter->setDeviceMagnifier(checked);
}

void MainWindowBase::onCheckBoxDigitalLaser(bool checked)
{
    mPresenter->setDeviceDigitallaser(checked);
}

void MainWindowBase::onCheckBoxMouseOffsets(bool checked)
{
    mPresenter->setDeviceMouseOffsets(checked);
}

void MainWindowBase::onSliderSplotlightChanged(int value)
{
    // A value below the minimum is raised first, so presenter, slider, label and preview all get
    // the same number.
    value = qMax(value, mUi.mSliderSplotlight->minimum());
    mPresenter->setSplotlightTranspa(value);
    setSplotlightTranspa(value);
}

// A call for a button that is now off is dropped, so only the chosen factor is sent.
void MainWindowBase::onMagnifierFactorClicked(bool checked, double factor)
{
    if (checked)
        mPresenter->setMagnifierMutli(factor);
}

void MainWindowBase::onSliderDigitalLaserChanged(int value)
{
    onSliderDigitalLaserMove(value);
    // The position on the strip is sent, not the colour read from it.
    mPresenter->setDigitalLaserColor(value);
}

void MainWindowBase::onPhysicalLaserLevelClicked(bool checked, int level)
{
    if (checked)
        mPresenter->setDevicePhysicalLaserLevel(level);
}

// One button serves both laser panels; the presenter's current laser decides which one opens.
void MainWindowBase::onButtonDigitalLaserV1()
{
    if (mPresenter->isDevicePhysicalLaser()) {
        showLaserPicture();
        mUi.stackedWidgetModeSettings->setCurrentIndex(kPanelPhysicalLaser);
    } else {
        mUi.stackedWidgetModeSettings->setCurrentIndex(kPanelDigitalLaser);
    }
}

// The grab is a snapshot of the background, so it is taken again at each refresh.
void MainWindowBase::refreshSpotlightPreview(int alpha)
{
    ModeRegionWidget* preview = mUi.mWidgetModeSettingsSplotlight;
    preview->setPixmap(mUi.mLabelModeSettingsSplotlightBg->grab());
    preview->setCenter(mFamily.previewCenter.x(), mFamily.previewCenter.y());
    preview->setTransparency(alpha);
}

void MainWindowBase::refreshMagnifierPreview(double factor)
{
    ModeRegionWidget* preview = mUi.mWidgetModeSettingMagnfier;
    preview->setPixmap(mUi.mLabelModeSettingMagnfierBg->grab());
    preview->setCenter(mFamily.previewCenter.x(), mFamily.previewCenter.y());
    // The same green as the connected status text: 1, 214, 192 is #01D6C0.
    preview->setRingColor(QColor(1, 214, 192));
    preview->setScale(factor);
}

// Uses label_30 where it is set and label_46 otherwise, so one of them must exist. Without a
// presenter the picture is red.
void MainWindowBase::showLaserPicture()
{
    // The physical laser of model 4 is green, the others' red.
    QLabel* picture = mUi.label_30 ? mUi.label_30 : mUi.label_46;
    const bool green = mPresenter && mPresenter->productType() == 4;
    picture->setStyleSheet(green ? QStringLiteral("image: url(:/res2/image_green_laser.svg);")
                                 : QStringLiteral("image: url(:/res2/image_red_laser.svg);"));
}

// Reads the slider at the time of the call, so the latest position is sent and not the one that
// started a wait.
void MainWindowBase::sendMouseResolution()
{
    const int value = mUi.mSliderMouseResolution->value();
    mPresenter->setDeviceCpi(value, value + 2);
}
