#include "SoundEffects.h"

#include <cmath>

namespace Vireo::AssetGenerator
{
namespace
{
// A peak given in dBFS.
double Decibels(double dB)
{
    return std::pow(10.0, dB / 20.0);
}

SoundLayer Tone(Waveform waveform, double start, double duration, double frequency, double endFrequency,
                double amplitude, Envelope envelope)
{
    SoundLayer layer;
    layer.waveform = waveform;
    layer.start = start;
    layer.duration = duration;
    layer.frequency = frequency;
    layer.endFrequency = endFrequency;
    layer.amplitude = amplitude;
    layer.envelope = envelope;
    return layer;
}

SoundLayer Filtered(SoundLayer layer, double lowPass, double endLowPass, double highPass)
{
    layer.lowPass = lowPass;
    layer.endLowPass = endLowPass;
    layer.highPass = highPass;
    return layer;
}

SoundLayer Noise(double start, double duration, double amplitude, Envelope envelope, double lowPass, double endLowPass,
                 double highPass, uint32_t seed)
{
    SoundLayer layer = Filtered(Tone(Waveform::Noise, start, duration, 1.0, 0.0, amplitude, envelope), lowPass,
                                endLowPass, highPass);
    layer.seed = seed;
    return layer;
}

// A struck sound: at once to full, then down to nothing over its length.
Envelope Strike(double decay)
{
    return {0.001, decay, 0.0, 0.0};
}

SoundDescription Mix(double peakDb, std::vector<SoundLayer> layers)
{
    SoundDescription sound;
    sound.peak = Decibels(peakDb);
    sound.layers = std::move(layers);
    return sound;
}

// A step on packed ground: a dull knock with a little grit; the takes differ in
// pitch, brightness and grain.
SoundDescription Footstep(double knock, double brightness, uint32_t seed)
{
    return Mix(-26.0, {
        Tone(Waveform::Sine, 0.0, 0.1, knock, knock * 0.6, 0.8, {0.002, 0.05, 0.0, 0.0}),
        Noise(0.0, 0.1, 0.6, {0.001, 0.035, 0.1, 0.05}, brightness, brightness * 0.5, 90.0, seed),
        Noise(0.012, 0.06, 0.25, Strike(0.03), brightness * 2.0, 0.0, 600.0, seed * 7 + 3),
    });
}

// A soft pitched tone for the visualizer's note keys.
SoundDescription Note(double frequency)
{
    return Mix(-18.0, {
        Tone(Waveform::Sine, 0.0, 0.25, frequency, 0.0, 1.0, {0.004, 0.2, 0.0, 0.04}),
        Tone(Waveform::Sine, 0.0, 0.25, frequency * 2.0, 0.0, 0.3, {0.002, 0.08, 0.0, 0.02}),
        Tone(Waveform::Square, 0.0, 0.25, frequency, 0.0, 0.08, {0.002, 0.12, 0.0, 0.02}),
    });
}
}

std::vector<SoundEffect> SoundEffects()
{
    using W = Waveform;
    std::vector<SoundEffect> effects{
        // Air gathering round the orb: brightens up to the hold at 0.5 s, then lingers.
        {"PlayerDraw", Mix(-26.0, {
            Noise(0.0, 1.5, 1.0, {0.5, 0.3, 0.55, 0.6}, 250.0, 3000.0, 120.0, 11),
            Filtered(Tone(W::Saw, 0.0, 1.5, 110.0, 330.0, 0.25, {0.5, 0.3, 0.5, 0.6}), 900.0, 0.0, 0.0),
            Tone(W::Sine, 0.0, 1.5, 440.0, 880.0, 0.2, {0.5, 0.2, 0.4, 0.6}),
        })},
        // The held charge: a steady shimmer over a low hum.
        {"PlayerDrawHold", Mix(-28.0, {
            Noise(0.0, 1.0, 0.7, {0.1, 0.0, 1.0, 0.35}, 2200.0, 0.0, 600.0, 12),
            Tone(W::Sine, 0.0, 1.0, 330.0, 0.0, 0.35, {0.1, 0.0, 1.0, 0.35}),
            Tone(W::Sine, 0.0, 1.0, 331.5, 0.0, 0.35, {0.1, 0.0, 1.0, 0.35}),
            Tone(W::Sine, 0.0, 1.0, 660.0, 0.0, 0.15, {0.1, 0.0, 1.0, 0.35}),
        })},
        // The release of the throw: a bright snap falling away into a whoosh.
        {"PlayerFire", Mix(-9.0, {
            Noise(0.0, 0.4, 1.0, {0.002, 0.12, 0.7, 0.22}, 10000.0, 2000.0, 700.0, 13),
            Filtered(Tone(W::Saw, 0.0, 0.35, 1400.0, 260.0, 0.5, {0.002, 0.3, 0.2, 0.05}), 5000.0, 0.0, 0.0),
            Tone(W::Sine, 0.0, 0.3, 880.0, 180.0, 0.5, Strike(0.28)),
        })},
        // The orb called back: a sweep that swells to its end, as if played backwards.
        {"PlayerRecall", Mix(-12.0, {
            Noise(0.0, 0.5, 1.0, {0.42, 0.0, 1.0, 0.06}, 400.0, 5000.0, 200.0, 14),
            Tone(W::Sine, 0.0, 0.5, 260.0, 1300.0, 0.6, {0.42, 0.0, 1.0, 0.06}),
            Filtered(Tone(W::Saw, 0.0, 0.5, 130.0, 650.0, 0.3, {0.45, 0.0, 1.0, 0.05}), 2500.0, 0.0, 0.0),
        })},
        // The orb back in the hand: a soft knock and a chime.
        {"PlayerCatch", Mix(-15.0, {
            Tone(W::Sine, 0.0, 0.12, 190.0, 90.0, 1.0, Strike(0.1)),
            Tone(W::Sine, 0.0, 0.3, 1318.5, 0.0, 0.45, Strike(0.28)),
            Tone(W::Sine, 0.0, 0.3, 1975.5, 0.0, 0.2, Strike(0.18)),
            Noise(0.0, 0.03, 0.4, Strike(0.02), 6000.0, 0.0, 1200.0, 15),
        })},
        // The body hitting the ground: a low thud under a short scuff.
        {"PlayerDive", Mix(-10.0, {
            Tone(W::Sine, 0.0, 0.4, 120.0, 38.0, 1.0, {0.003, 0.33, 0.0, 0.0}),
            Noise(0.0, 0.3, 0.8, {0.002, 0.12, 0.2, 0.15}, 700.0, 200.0, 40.0, 16),
            Noise(0.0, 0.15, 0.35, Strike(0.12), 3500.0, 0.0, 800.0, 17),
        })},
        {"PlayerFootstep1", Footstep(130.0, 1200.0, 21)},
        {"PlayerFootstep2", Footstep(115.0, 1000.0, 22)},
        {"PlayerFootstep3", Footstep(145.0, 1400.0, 23)},
        {"PlayerFootstep4", Footstep(105.0, 900.0, 24)},
        // A unit bursting: a crack, a boom and debris settling.
        {"UnitDeath", Mix(-8.0, {
            Noise(0.0, 0.6, 1.0, {0.001, 0.25, 0.2, 0.3}, 6000.0, 300.0, 60.0, 31),
            Tone(W::Sine, 0.0, 0.5, 95.0, 32.0, 0.9, {0.002, 0.45, 0.0, 0.0}),
            Filtered(Tone(W::Square, 0.0, 0.35, 420.0, 55.0, 0.3, Strike(0.3)), 1800.0, 0.0, 0.0),
            Noise(0.12, 0.4, 0.3, {0.01, 0.3, 0.0, 0.0}, 4000.0, 0.0, 1500.0, 32),
        })},
        // A spider bot stirring: servos whirring up under a run of clicks.
        {"SpiderBotAwaken", Mix(-13.0, {
            Filtered(Tone(W::Saw, 0.0, 1.0, 70.0, 280.0, 0.6, {0.3, 0.2, 0.6, 0.3}), 1200.0, 0.0, 0.0),
            Filtered(Tone(W::Square, 0.1, 0.8, 140.0, 560.0, 0.2, {0.2, 0.2, 0.5, 0.3}), 2000.0, 0.0, 300.0),
            Noise(0.10, 0.03, 0.7, Strike(0.02), 8000.0, 0.0, 2500.0, 33),
            Noise(0.32, 0.03, 0.7, Strike(0.02), 8000.0, 0.0, 2500.0, 34),
            Noise(0.55, 0.03, 0.8, Strike(0.02), 8000.0, 0.0, 2500.0, 35),
            Noise(0.78, 0.03, 0.9, Strike(0.02), 8000.0, 0.0, 2500.0, 36),
        })},
        // Appearing on the beat: a rising glint.
        {"SpiderBotSpawn", Mix(-15.0, {
            Tone(W::Sine, 0.0, 0.4, 600.0, 1800.0, 0.8, {0.02, 0.1, 0.6, 0.25}),
            Noise(0.0, 0.4, 0.5, {0.05, 0.1, 0.5, 0.25}, 3000.0, 9000.0, 1500.0, 41),
        })},
        {"SentrySpawn", Mix(-15.0, {
            Tone(W::Sine, 0.0, 0.5, 300.0, 900.0, 0.8, {0.02, 0.15, 0.6, 0.3}),
            Filtered(Tone(W::Square, 0.0, 0.5, 150.0, 450.0, 0.3, {0.02, 0.15, 0.5, 0.3}), 1500.0, 0.0, 0.0),
            Noise(0.0, 0.5, 0.3, {0.05, 0.1, 0.5, 0.3}, 2000.0, 6000.0, 800.0, 42),
        })},
        // A turret bolted into place: a clunk and a motor settling.
        {"TurretSpawn", Mix(-15.0, {
            Noise(0.0, 0.08, 1.0, Strike(0.07), 1500.0, 0.0, 80.0, 43),
            Filtered(Tone(W::Square, 0.05, 0.45, 150.0, 220.0, 0.4, {0.02, 0.1, 0.6, 0.25}), 900.0, 0.0, 60.0),
            Noise(0.3, 0.03, 0.5, Strike(0.02), 7000.0, 0.0, 2500.0, 44),
        })},
        // Charge up to the shot at 0.4 s, the shot, then the breech clicking back.
        {"TurretFire", Mix(-9.0, {
            Filtered(Tone(W::Saw, 0.0, 0.4, 180.0, 900.0, 0.35, {0.35, 0.0, 1.0, 0.02}), 2500.0, 0.0, 100.0),
            Noise(0.4, 0.35, 1.0, {0.001, 0.12, 0.15, 0.2}, 7000.0, 500.0, 300.0, 51),
            Tone(W::Sine, 0.4, 0.35, 180.0, 45.0, 0.9, Strike(0.33)),
            Noise(0.72, 0.03, 0.45, Strike(0.02), 8000.0, 0.0, 3000.0, 52),
            Noise(0.80, 0.03, 0.35, Strike(0.02), 8000.0, 0.0, 3000.0, 53),
            Filtered(Tone(W::Saw, 0.5, 0.5, 60.0, 0.0, 0.2, {0.05, 0.1, 0.6, 0.3}), 500.0, 0.0, 0.0),
        })},
        // A sentry powering on: a hum rising an octave, with relays snapping.
        {"SentryAwaken", Mix(-13.0, {
            Filtered(Tone(W::Saw, 0.0, 1.5, 55.0, 110.0, 0.7, {0.4, 0.3, 0.7, 0.5}), 700.0, 1500.0, 0.0),
            Tone(W::Sine, 0.0, 1.5, 110.0, 220.0, 0.4, {0.5, 0.2, 0.7, 0.5}),
            Noise(0.2, 0.03, 0.8, Strike(0.02), 8000.0, 0.0, 2000.0, 61),
            Noise(0.6, 0.03, 0.8, Strike(0.02), 8000.0, 0.0, 2000.0, 62),
            Noise(0.9, 0.03, 0.8, Strike(0.02), 8000.0, 0.0, 2000.0, 63),
        })},
        // Electricity gathering to the zap at 0.8 s.
        {"SentryShieldCharge", Mix(-10.0, {
            Filtered(Tone(W::Square, 0.0, 0.8, 90.0, 1400.0, 0.35, {0.7, 0.0, 1.0, 0.03}), 3500.0, 0.0, 60.0),
            Noise(0.0, 0.8, 0.4, {0.75, 0.0, 1.0, 0.02}, 6000.0, 12000.0, 2500.0, 71),
            Noise(0.8, 0.2, 1.0, {0.001, 0.08, 0.2, 0.1}, 12000.0, 2000.0, 500.0, 72),
            Filtered(Tone(W::Saw, 0.8, 0.2, 1600.0, 300.0, 0.5, Strike(0.18)), 6000.0, 0.0, 0.0),
        })},
        // A long wind-up and the blast at 1.5 s.
        {"SentryProximityAttack", Mix(-8.0, {
            Filtered(Tone(W::Saw, 0.0, 1.5, 55.0, 420.0, 0.3, {1.4, 0.0, 1.0, 0.05}), 900.0, 3000.0, 0.0),
            Noise(0.0, 1.5, 0.25, {1.4, 0.0, 1.0, 0.05}, 200.0, 3000.0, 100.0, 81),
            Noise(1.5, 0.5, 1.0, {0.001, 0.2, 0.25, 0.25}, 5000.0, 250.0, 30.0, 82),
            Tone(W::Sine, 1.5, 0.5, 80.0, 28.0, 1.0, Strike(0.45)),
        })},
        // Struck metal: three inharmonic partials and a bright tick.
        {"SentryTakeDamage", Mix(-11.0, {
            Tone(W::Sine, 0.0, 0.5, 523.0, 0.0, 0.7, Strike(0.45)),
            Tone(W::Sine, 0.0, 0.5, 1307.0, 0.0, 0.45, Strike(0.3)),
            Tone(W::Sine, 0.0, 0.5, 2153.0, 0.0, 0.3, Strike(0.2)),
            Noise(0.0, 0.04, 0.8, Strike(0.03), 10000.0, 0.0, 2000.0, 91),
        })},
        // Everything holds: a bright open fifth.
        {"PauseSting", Mix(-14.0, {
            Tone(W::Sine, 0.0, 0.35, 659.3, 0.0, 0.6, {0.004, 0.3, 0.0, 0.04}),
            Tone(W::Sine, 0.0, 0.35, 987.8, 0.0, 0.45, {0.004, 0.25, 0.0, 0.04}),
            Tone(W::Sine, 0.0, 0.35, 1318.5, 0.0, 0.2, {0.004, 0.15, 0.0, 0.04}),
            Filtered(Tone(W::Square, 0.0, 0.35, 329.6, 0.0, 0.1, {0.004, 0.2, 0.0, 0.04}), 2500.0, 0.0, 0.0),
        })},
        // A soft tick.
        {"MenuHover", Mix(-28.0, {
            Tone(W::Sine, 0.0, 0.08, 1800.0, 1500.0, 0.7, {0.001, 0.04, 0.0, 0.0}),
            Noise(0.0, 0.015, 0.3, Strike(0.012), 9000.0, 0.0, 3000.0, 101),
        })},
        // A firmer click.
        {"MenuClick", Mix(-14.0, {
            Tone(W::Sine, 0.0, 0.15, 1200.0, 800.0, 0.8, {0.001, 0.1, 0.0, 0.0}),
            Tone(W::Sine, 0.0, 0.15, 2400.0, 1600.0, 0.3, {0.001, 0.05, 0.0, 0.0}),
            Noise(0.0, 0.02, 0.6, Strike(0.018), 9000.0, 0.0, 2000.0, 102),
        })},
        {"VisualizerNote1", Note(523.3)},
        {"VisualizerNote2", Note(587.3)},
        {"VisualizerNote3", Note(659.3)},
        {"VisualizerNote4", Note(784.0)},
    };
    return effects;
}

std::vector<GeneratedFile> SoundEffectFiles()
{
    std::vector<GeneratedFile> files;
    for (const SoundEffect& effect : SoundEffects())
        files.push_back({"sounds/effects/" + effect.name + ".wav", WriteSound(effect.sound)});
    return files;
}
}
