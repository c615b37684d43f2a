/*
 * Exercises speech from the settings down to the window command, with a fake synthesizer that
 * records what it is told to say and goes on "speaking" until stopped. Stored settings become a
 * voice in words per minute and pitch, which is then scaled to the engine's own range. The
 * controller either speaks itself or hands over to a side object. The window tests replace the
 * shared controller, while the last test asks the speech library itself which engines are
 * installed.
 */
#include "app/KPSpeechController.h"
#include "capture/sound/KPTextToSpeechSynthesizer.h"
#include "platform/UserDefaults.h"
#include "window/WindowTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// Speaks into a list; "speaking" lasts until stopped.
struct FakeSynthesizer : KPSpeechSynthesizer
{
    // Belongs to the fixture, not to the fake, and has to outlive it. The window tests keep no
    // pointer to the fake and read this list instead.
    QStringList *spoken;
    bool speaking = false;
    double rate = 0;
    double pitch = 0;
    int stops = 0;
    explicit FakeSynthesizer(QStringList *list)
        : spoken(list)
    {
    }
    bool isSpeaking() const override { return speaking; }
    void speak(const QString &text) override
    {
        *spoken << text;
        speaking = true;
    }
    void stop() override
    {
        speaking = false;
        ++stops;
    }
    void setRate(double value) override { rate = value; }
    void setPitch(double value) override { pitch = value; }
};

// A widget that reads itself aloud.
class SpeakingField : public QLineEdit
{
    Q_OBJECT

public:
    int starts = 0;
    int stops = 0;
    // Q_INVOKABLE puts both methods into the meta-object, where code that holds just a QObject
    // pointer can call them by name.
    Q_INVOKABLE void startSpeaking(QObject *) { ++starts; }
    Q_INVOKABLE void stopSpeaking() { ++stops; }
};

class ReadAloudTest : public ::testing::Test
{
protected:
    QStringList spoken;
    FakeSynthesizer *synthesizer = nullptr;
    std::unique_ptr<KPSpeechController> speech;

    void SetUp() override
    {
        // The settings live in the process-wide defaults, so a rate or pitch left behind by one
        // test would change the voice in the next. They are removed before and after.
        platform::UserDefaults::standard().removeObject(KPSpeechController::SettingsKey);
        auto fake = std::make_unique<FakeSynthesizer>(&spoken);
        // Taken before the move empties the unique_ptr; it stays valid as long as the controller
        // keeps the synthesizer.
        synthesizer = fake.get();
        speech = std::make_unique<KPSpeechController>(std::move(fake));
    }
    void TearDown() override
    {
        platform::UserDefaults::standard().removeObject(KPSpeechController::SettingsKey);
    }
};

TEST(ReadAloudSettings, VoiceFormulasAndTheEngineScale)
{
    const auto voice = [](const QVariantMap &settings) {
        return KPSpeechController::voiceFromSettings(settings);
    };
    EXPECT_NEAR(*voice({ { "rate", 0.5 } }).rate, 175.0, 0.5);
    // A rate of 1 gives the upper bound, here the 300 from the settings rather than the default
    // 500.
    EXPECT_NEAR(
        *voice({ { "rate", 1.0 },
                   { "voiceSettings", QVariantMap { { "maxRate", 300 }, { "minRate", 100 } } } })
             .rate,
        300.0, 0.001);
    EXPECT_NEAR(*voice({ { "rate", 0.0 } }).rate, 50.0, 0.001);
    // Two straight pieces that meet at 44: below the middle 30 + 28 * pitch, above it 44 + 42 *
    // (pitch - 0.5). So 0.25 gives 37 and 0.75 gives 44 + 10.5 = 54.5.
    const struct
    {
        double pitch, base;
    } pitches[] = { { 0, 30 }, { 0.25, 37 }, { 0.5, 44 }, { 0.75, 54.5 }, { 1, 65 } };
    for (const auto &row : pitches)
        EXPECT_NEAR(*voice({ { "pitch", row.pitch } }).pitchBase, row.base, 0.001) << row.pitch;
    EXPECT_NEAR(
        *voice({ { "voiceSettings", QVariantMap { { "pitchMod", 100 } } } }).pitchModulation, 20.0,
        0.001);
    // Text that is not a number counts as no rate at all, and keys that are absent leave their
    // optionals empty, so there is no default to tell apart from a chosen value.
    const KPSpeechController::Voice none = voice({ { "rate", QStringLiteral("fast") } });
    EXPECT_FALSE(none.rate || none.pitchBase || none.pitchModulation);

    // The engine's scale is (words - 175) / 175, cut off at 1: 350 gives 1, 500 would give 1.86
    // and becomes 1, and 50 gives about -0.71.
    EXPECT_DOUBLE_EQ(KPSpeechController::engineRate(175), 0);
    EXPECT_DOUBLE_EQ(KPSpeechController::engineRate(350), 1);
    EXPECT_DOUBLE_EQ(KPSpeechController::engineRate(500), 1);
    EXPECT_DOUBLE_EQ(KPSpeechController::engineRate(50), -125.0 / 175);
    // Same idea around 44 with a span of 21: 65 gives 21 / 21 = 1 and 30 gives -14 / 21.
    EXPECT_DOUBLE_EQ(KPSpeechController::enginePitch(44), 0);
    EXPECT_DOUBLE_EQ(KPSpeechController::enginePitch(65), 1);
    EXPECT_NEAR(KPSpeechController::enginePitch(30), -2.0 / 3, 1e-9);
}

TEST_F(ReadAloudTest, SpeakingInterruptsOnlyThroughStartSpeakingString)
{
    platform::UserDefaults::standard().setObject(
        KPSpeechController::SettingsKey, QVariantMap { { "rate", 1.0 }, { "pitch", 1.0 } });
    speech->startSpeaking(QStringLiteral("one"));
    // Dropped rather than queued: "two" is missing from the list even after the later stop.
    speech->startSpeaking(QStringLiteral("two"));
    EXPECT_EQ(spoken, QStringList { QStringLiteral("one") }) << "speaking is not interrupted";
    speech->startSpeakingString(QStringLiteral("three"));
    EXPECT_EQ(spoken, (QStringList { QStringLiteral("one"), QStringLiteral("three") }));
    EXPECT_EQ(synthesizer->stops, 1);
    EXPECT_DOUBLE_EQ(synthesizer->rate, 1) << "500 words a minute is the engine's fastest";
    EXPECT_DOUBLE_EQ(synthesizer->pitch, 1);
    EXPECT_TRUE(speech->isSpeaking());
    speech->stopSpeaking();
    EXPECT_FALSE(speech->isSpeaking());
}

TEST_F(ReadAloudTest, SideObjectsSpeakByThemselvesAndAreHeldWeakly)
{
    auto field = std::make_unique<SpeakingField>();
    ASSERT_TRUE(speech->startSpeakingWithSideObject(field.get()));
    EXPECT_EQ(field->starts, 1);
    EXPECT_EQ(speech->sideSpeechObject(), field.get());
    EXPECT_FALSE(speech->isSpeaking()) << "only our own speech counts";

    speech->startSpeaking(QStringLiteral("busy"));
    // A plain QObject has no startSpeaking to call, so the request fails, but by then the running
    // speech has already been stopped.
    QObject mute;
    EXPECT_FALSE(speech->startSpeakingWithSideObject(&mute));
    EXPECT_EQ(speech->sideSpeechObject(), field.get()) << "the former side object stays";
    EXPECT_FALSE(synthesizer->speaking) << "the synthesizer was stopped";
    EXPECT_GE(field->stops, 1);

    // Destroyed while the controller still refers to it. The reference must turn null by itself,
    // or the stopSpeaking below would call into a dead widget.
    field.reset();
    EXPECT_EQ(speech->sideSpeechObject(), nullptr);
    speech->stopSpeaking();
    EXPECT_FALSE(speech->startSpeakingWithSideObject(nullptr));
}

class SpeakingWindowTest : public windowtest::WindowTest
{
protected:
    QStringList spoken;
    void SetUp() override
    {
        // Installed before the window is set up and removed after it is torn down, so a shared
        // controller is there for the window's whole life.
        KPSpeechController::setShared(
            std::make_unique<KPSpeechController>(std::make_unique<FakeSynthesizer>(&spoken)));
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        KPSpeechController::setShared(nullptr);
    }
};

// The window's command toggles: it stops speech, else reads the selected
// topics one per line.
TEST_F(SpeakingWindowTest, TheWindowCommandReadsTheSelectionAndToggles)
{
    select({ a.get(), b.get() });
    EXPECT_TRUE(controller->validateAction(QStringLiteral("startSpeaking")));
    EXPECT_FALSE(controller->validateAction(QStringLiteral("stopSpeaking")));
    controller->startSpeaking(nullptr);
    // Each title is followed by a space and a line break, in the order of the selection.
    EXPECT_EQ(spoken, QStringList { QStringLiteral("A \nB \n") });
    EXPECT_FALSE(controller->validateAction(QStringLiteral("startSpeaking")));
    EXPECT_TRUE(controller->validateAction(QStringLiteral("stopSpeaking")));
    // Called although validation has just refused it: the method itself decides between starting
    // and stopping, so this call silences the speech and adds nothing to the list.
    controller->startSpeaking(nullptr);
    EXPECT_FALSE(KPSpeechController::shared().isSpeaking());
    EXPECT_EQ(spoken.size(), 1) << "the second press only stops";

    KPSpeechController::setShared(nullptr);
    select({ a.get() });
    EXPECT_FALSE(controller->validateAction(QStringLiteral("startSpeaking")))
        << "no engine: disabled";
}

// Depends on the machine: it passes where both the speechd and the flite plugins are installed,
// and prints the engines found otherwise.
TEST(ReadAloudEngines, TheInstalledPluginsAreListed)
{
    const QStringList engines = KPTextToSpeechSynthesizer::availableEngines();
    EXPECT_TRUE(engines.contains(QStringLiteral("speechd")))
        << engines.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(engines.contains(QStringLiteral("flite")))
        << engines.join(QLatin1Char(' ')).toStdString();
}

} // namespace

#include "ReadAloudTest.moc"
