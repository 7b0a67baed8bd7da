// Voice messages: AMR-NB decoding and the play/stop road with its icon frames, against the
// voice files of the sample server.
#include "ConsultTestSupport.h"

#include "SampleServer.h"

#include "chat/VoiceRoad.h"

#include "media/AmrDecoder.h"
#include "media/AudioPlayer.h"
#include "ui/View.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cmath>

namespace consult_test {
namespace {

// Checks the way of a voice message from AMR bytes to sound. The first test decodes a recorded
// file and reads the WAV header and samples directly, then feeds in damaged input. The playback
// tests run a sample server, let VoiceRoad fetch from it and watch its state through the icons:
// one frame at rest, seven while playing. Fetching and playing go on in the background, so the
// tests wait for a state after each tap.
QByteArray voiceFile(const QString& name)
{
    // A file that cannot be opened gives an empty array, which then fails the header check in the
    // test.
    QFile f(lanyi::server::SampleServer::defaultDataDir() + QStringLiteral("/www/voice/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(AmrDecoding, ARealVoiceFileBecomesAnEightKilohertzSixteenBitMonoWav)
{
    const QByteArray amr = voiceFile(QStringLiteral("reply_7001_1.amr"));
    ASSERT_TRUE(amr.startsWith("#!AMR\n"));
    const auto wav = media::amrToWav(amr);
    ASSERT_TRUE(wav);
    ASSERT_GE(wav->size(), 44);
    EXPECT_TRUE(wav->startsWith("RIFF"));
    EXPECT_EQ(wav->mid(8, 8), QByteArray("WAVEfmt "));
    EXPECT_EQ(qFromLittleEndian<quint16>(wav->constData() + 20), 1);     // PCM
    EXPECT_EQ(qFromLittleEndian<quint16>(wav->constData() + 22), 1);     // mono
    EXPECT_EQ(qFromLittleEndian<quint32>(wav->constData() + 24), 8000u);
    // The fields sit at the fixed offsets of a plain 44 byte WAV header: format at 20, channels at
    // 22, rate at 24, bits at 34, data length at 40.
    EXPECT_EQ(qFromLittleEndian<quint16>(wav->constData() + 34), 16);
    // 12.2 kbit/s frames are 32 bytes for 160 samples.
    const qsizetype frames = (amr.size() - 6) / 32;
    // The 6 bytes taken off are the AMR file mark. A frame of 160 samples at 2 bytes gives 320
    // bytes and lasts 20 ms, so 4 seconds are 200 frames or 64000 bytes of sound.
    EXPECT_EQ(qFromLittleEndian<quint32>(wav->constData() + 40), quint32(frames * 320));
    EXPECT_EQ(wav->size(), 44 + frames * 320);
    EXPECT_NEAR(media::wavSeconds(*wav), 4.0, 0.05);
    double energy = 0;
    // Walks the samples behind the header two bytes at a time to get their root mean square; a
    // decoder that wrote only zeros would pass the size checks above.
    for (qsizetype i = 44; i + 1 < wav->size(); i += 2)
        energy += std::pow(qFromLittleEndian<qint16>(wav->constData() + i), 2);
    EXPECT_GT(std::sqrt(energy / (frames * 160)), 300);  // a voice, not silence

    // Files that are no AMR-NB: refused, and no WAV written.
    for (const QByteArray& bad : {QByteArray("hello"), QByteArray("#!AMR\n"), QByteArray("#!AMR-WB\n") + amr.mid(6),
                                  QByteArray("#!AMR\n\x3c", 7)})
        EXPECT_FALSE(media::amrToWav(bad)) << bad.left(12).toStdString();
    // Cut inside a frame: the whole frames before it.
    const auto cut = media::amrToWav(amr.left(6 + 32 * 10 + 7));
    ASSERT_TRUE(cut);
    // The input holds ten whole frames and 7 bytes of an eleventh, which are dropped.
    EXPECT_EQ(cut->size(), 44 + 10 * 320);

    QTemporaryDir dir;
    QFile in(dir.filePath(QStringLiteral("bad.amr")));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write("not a voice");
    // Closing writes the bytes out before the decoder opens the file by its name.
    in.close();
    EXPECT_FALSE(media::amrToWav(in.fileName(), dir.filePath(QStringLiteral("out.wav"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.wav"))));
}

// Sets up a sample server, a plain view with three voice buttons and one VoiceRoad that serves
// them all.
class VoicePlayback : public ::testing::Test {
protected:
    std::unique_ptr<lanyi::server::SampleServer> server;
    QString base;
    std::unique_ptr<ui::View> screen;
    std::shared_ptr<chat::VoiceRoad> road = std::make_shared<chat::VoiceRoad>();
    std::vector<ui::Button*> buttons;
    std::vector<ui::AnimatedImageView*> icons;

    void SetUp() override
    {
        // Applies to the player class as a whole, so it is set before anything plays and taken
        // back in TearDown().
        media::AudioPlayer::setSilentOnly(true);
        lanyi::server::ServerOptions options;
        options.log = [](const QString&) {};
        server = std::make_unique<lanyi::server::SampleServer>(options);
        ASSERT_TRUE(server->load());
        // Port 0 lets the system choose a free one; the addresses are built from the port
        // returned.
        const int port = server->start(0);
        ASSERT_GT(port, 0);
        base = QStringLiteral("http://127.0.0.1:%1/voice/").arg(port);
        screen = std::make_unique<ui::View>(ui::Rect(0, 0, 320, 200));
        for (int i = 0; i < 3; ++i) {
            auto* b = screen->add<ui::Button>(ui::Rect(10, 10 + 50 * i, 60, 40));
            // Button i belongs to item i and shows 3 + i seconds. The returned icon is owned by
            // the view, the vector only points to it.
            icons.push_back(road->drawButton(b, i, QString::number(3 + i)));
            buttons.push_back(b);
        }
    }

    void TearDown() override
    {
        // Stopped first, while the buttons and icons it works on still exist; the view and the
        // server go afterwards.
        road->stop();
        media::AudioPlayer::setSilentOnly(false);
        screen.reset();
        server.reset();
    }

    QUrl address(const char* name) const { return QUrl(base + QLatin1String(name)); }
    static bool atRest(ui::AnimatedImageView* icon) { return icon->animationImages().size() == 1; }
    static bool animating(ui::AnimatedImageView* icon) { return icon->animationImages().size() == 7 && icon->isAnimating(); }
};

TEST_F(VoicePlayback, PlayStopAndTheIconFrames)
{
    EXPECT_EQ(labelWithText(buttons[0], QStringLiteral("3\"")) != nullptr, true);
    EXPECT_EQ(icons[0]->tag(), 1111);
    EXPECT_EQ(chat::VoiceRoad::playingFrames().size(), 7);
    EXPECT_TRUE(atRest(icons[0]));

    road->playSound(buttons[0], address("reply_7004_1.amr"));
    // The activity sign turns while the voice is fetched and stops once it plays.
    EXPECT_TRUE(road->activity && road->activity->isAnimating());
    ASSERT_TRUE(waitUntil([&] { return road->isPlaying(); }));
    EXPECT_FALSE(road->activity->isAnimating());
    EXPECT_TRUE(animating(icons[0]));
    EXPECT_TRUE(road->_player->isMeteringEnabled());
    EXPECT_NEAR(road->_player->duration(), 3.0, 0.05);

    // A row drawn again while its item plays keeps the moving icon; others rest.
    auto* redrawn = road->drawButton(buttons[0], 0, QStringLiteral("3"));
    EXPECT_TRUE(animating(redrawn));
    EXPECT_EQ(road->campFireView, redrawn);
    EXPECT_TRUE(atRest(road->drawButton(buttons[1], 1, QStringLiteral("4"))));

    // Another voice tapped while one plays: both stop and rest, nothing plays.
    road->playSound(buttons[1], address("reply_7001_1.amr"));
    EXPECT_FALSE(road->isPlaying());
    EXPECT_FALSE(road->isLoading());
    EXPECT_TRUE(atRest(redrawn));
    // Gives the second voice time to arrive, to show that the tap only stopped the first and
    // started no fetch that plays later.
    settle();
    EXPECT_FALSE(road->isPlaying());

    // A further tap plays it, to its natural end.
    road->playSound(buttons[2], address("reply_7004_1.amr"));
    ASSERT_TRUE(waitUntil([&] { return road->isPlaying(); }));
    EXPECT_EQ(road->playingIndex(), 2);
    // The voice lasts 3 seconds, so the limit is raised to leave room for its end.
    ASSERT_TRUE(waitUntil([&] { return !road->isPlaying(); }, 8000));
    EXPECT_TRUE(atRest(icons[2]));
}

TEST_F(VoicePlayback, AFailedFetchOrABadFilePlaysNothingNotEvenTheLastMessage)
{
    // Plays a good voice first, so there is a last message that a failed fetch could wrongly
    // repeat.
    road->playSound(buttons[0], address("reply_7004_1.amr"));
    ASSERT_TRUE(waitUntil([&] { return road->isPlaying(); }));
    road->stop();
    // The first name does not exist; the second leads out of the voice folder to a page that is no
    // AMR file.
    for (const char* name : {"missing.amr", "../voice.htm"}) {
        road->playSound(buttons[1], address(name));
        ASSERT_TRUE(waitUntil([&] { return !road->isLoading(); }));
        EXPECT_FALSE(road->isPlaying()) << name;
        EXPECT_FALSE(road->_player);
        EXPECT_FALSE(road->activity->isAnimating());
        EXPECT_TRUE(atRest(icons[1]));
    }
    // A stop while loading: the late result is dropped.
    road->playSound(buttons[0], address("reply_7004_1.amr"));
    road->stop();
    // Waits long enough for the fetch to end, since a result taken over after the stop would start
    // playing here.
    settle();
    EXPECT_FALSE(road->isPlaying());
}

}  // namespace
}  // namespace consult_test
