// Checks the generated sounds and music as the game will load them: through the mixer, by stem.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const kMusic[] = {"music_battle", "music_theme"};
const char* const kSounds[] = {
    "click_approve", "click_deny",   "death_1",        "death_2",       "death_boss",  "fanfare_01",
    "gold",          "hit_bat",      "hit_bull",       "hit_elephant",  "hit_gorrila", "hit_lion",
    "hit_onhanger",  "hit_overlord", "hit_parrot",     "hit_snake",     "hit_treant",  "hit_turtle",
    "hit_venom",     "spell_any",    "spell_fireball", "spell_healing", "spell_bolt",  "spell_resurrection",
    "teleport",
};
constexpr int kRate = 44100;

std::string soundPath(const std::string& stem) {
    return std::string(CROWNHEX_RES_DIR) + "/sounds/" + stem + ".ogg";
}

// Decoded stereo float samples, interleaved L R; mono files come back with both sides equal.
struct Decoded {
    std::vector<float> samples;
    size_t frames() const { return samples.size() / 2; }
    double seconds() const { return static_cast<double>(frames()) / kRate; }
    float at(size_t frame, int channel) const { return samples[frame * 2 + static_cast<size_t>(channel)]; }
    float peak() const {
        float p = 0;
        for (float v : samples) p = std::max(p, std::fabs(v));
        return p;
    }
};

// Opens the mixer on the dummy driver in exactly the files' format (44.1 kHz float stereo),
// so what is decoded is what was written, without resampling.
class SoundFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        ASSERT_EQ(Mix_OpenAudioDevice(kRate, AUDIO_F32SYS, 2, 1024, nullptr, 0), 0) << Mix_GetError();
        opened_ = true;
    }
    void TearDown() override {
        if (opened_) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    static Decoded decode(const std::string& stem) {
        Decoded d;
        Mix_Chunk* chunk = Mix_LoadWAV(soundPath(stem).c_str());
        if (chunk == nullptr) {
            ADD_FAILURE() << stem << " does not decode: " << Mix_GetError();
            return d;
        }
        const float* f = reinterpret_cast<const float*>(chunk->abuf);
        d.samples.assign(f, f + chunk->alen / sizeof(float));
        Mix_FreeChunk(chunk);
        return d;
    }

  private:
    bool opened_ = false;
};

double toDb(float v) {
    return 20.0 * std::log10(std::max(v, 1e-9f));
}

TEST_F(SoundFiles, EveryStemExistsDecodesAndPeaksBetweenMinus6AndZeroDb) {
    std::vector<std::string> stems(std::begin(kMusic), std::end(kMusic));
    stems.insert(stems.end(), std::begin(kSounds), std::end(kSounds));
    ASSERT_EQ(stems.size(), 27u);
    for (const std::string& stem : stems) {
        SCOPED_TRACE(stem);
        ASSERT_TRUE(std::filesystem::exists(soundPath(stem)));
        const Decoded d = decode(stem);
        ASSERT_GT(d.frames(), 0u);
        // Written at -3 dBFS; the lossy codec may move a peak by a fraction of a dB either way.
        EXPECT_LT(toDb(d.peak()), 0.0);
        EXPECT_GT(toDb(d.peak()), -6.0);
    }
}

TEST_F(SoundFiles, ClicksAreUnder80MsAndOtherEffectsStayShort) {
    for (const char* stem : {"click_approve", "click_deny"}) {
        SCOPED_TRACE(stem);
        EXPECT_LT(decode(stem).seconds(), 0.080);
    }
    // A hit sounds with every blow in a battle; a long tail would smear the next one.
    for (const char* stem : kSounds) {
        const std::string s = stem;
        if (s.rfind("hit_", 0) != 0) continue;
        SCOPED_TRACE(s);
        EXPECT_LT(decode(s).seconds(), 1.5);
    }
}

TEST_F(SoundFiles, MusicRunsAMinuteAtLeastAndLoopsWithoutAJump) {
    for (const char* stem : kMusic) {
        SCOPED_TRACE(stem);
        const Decoded d = decode(stem);
        ASSERT_GE(d.seconds(), 60.0);
        const size_t last = d.frames() - 1;
        for (int c = 0; c < 2; ++c) {
            // At the -3 dBFS peak (0.71) a loud 1 kHz tone moves by up to 2*pi*1000/44100*0.71 = 0.10
            // between two samples; the wrap from the last sample to the first must stay well under that.
            EXPECT_LT(std::fabs(d.at(last, c) - d.at(0, c)), 0.05) << "channel " << c;
        }
    }
}

}  // namespace
