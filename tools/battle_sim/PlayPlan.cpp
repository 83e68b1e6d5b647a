/*
 * Builds, prints, parses and varies the plans that steer the greedy player. forSeed gives a seed's
 * first plan, toString writes a plan as semicolon-separated key=value items that parse reads back
 * with range checks, and varied draws the next try's plan from this one and the last battle's
 * leaks.
 */
#include "PlayPlan.h"

#include "SimResult.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace {

constexpr int kFirstKind = 49;
constexpr int kLastKind = 63;
constexpr double kMaxWeight = 100.0;
constexpr double kMaxBias = 4.0;

// Accepts only text that is a whole finite number within low..high; empty text, trailing
// characters as in "1x", or an out-of-range value fail.
bool readDouble(const std::string& text, double low, double high, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out) && out >= low && out <= high;
}

// A trailing separator adds no empty part, but two in a row do: "a;;b" gives a, an empty part, b.
std::vector<std::string> split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by))
        parts.push_back(part);
    return parts;
}

// Three significant digits, so 0.12345 prints as 0.123 and parse reads back the rounded value.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

} // namespace

PlayPlan PlayPlan::forSeed(unsigned seed)
{
    PlayPlan plan;
    // Seed 1 gives style 0 and seed 0 gives the last style.
    plan.style = (seed + kStyles - 1) % kStyles;
    // Half the styles also chase obstacles through the circling monsters.
    plan.loopChase = plan.style >= 2;
    return plan;
}

double PlayPlan::weightOf(int kind) const
{
    const auto it = kindWeight.find(kind);
    return it == kindWeight.end() ? 1.0 : it->second;
}

std::string PlayPlan::toString() const
{
    std::string text = "style=" + std::to_string(style) + ";up=" + number(upgradeWeight) + ";end=" + number(endBias) +
                       ";paths=" + number(pathWeight[0]) + "," + number(pathWeight[1]) + ";noise=" + number(siteNoise) +
                       "/" + std::to_string(noiseSeed);
    // Only settings away from their usual value are written: farm when not 1, lookahead when off,
    // loopchase and focus when on, kind weights when not 1; parse gives omitted items a fresh
    // plan's values.
    if (farm != 1.0)
        text += ";farm=" + number(farm);
    if (!lookahead)
        text += ";lookahead=0";
    if (loopChase)
        text += ";loopchase=1";
    if (focus)
        text += ";focus=1";
    std::string kinds;
    for (const auto& [kind, weight] : kindWeight)
        if (weight != 1.0)
            kinds += (kinds.empty() ? "" : ",") + std::to_string(kind) + ":" + number(weight);
    return kinds.empty() ? text : text + ";kinds=" + kinds;
}

// Starts from a fresh plan and fills only the items given, in any order; empty items are skipped,
// a later item overrides an earlier one, and the first bad item returns false naming it, leaving
// out untouched.
bool PlayPlan::parse(const std::string& text, PlayPlan& out, std::string& error)
{
    PlayPlan plan;
    for (const std::string& item : split(text, ';')) {
        if (item.empty())
            continue;
        const size_t eq = item.find('=');
        const std::string key = item.substr(0, eq);
        const std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
        double a = 0.0;
        double b = 0.0;
        bool ok = eq != std::string::npos;
        if (ok && key == "style") {
            ok = readDouble(value, 0, kStyles - 1, a) && a == std::floor(a);
            plan.style = static_cast<unsigned>(a);
        } else if (ok && key == "up") {
            ok = readDouble(value, 0.01, kMaxWeight, plan.upgradeWeight);
        } else if (ok && key == "end") {
            ok = readDouble(value, -kMaxBias, kMaxBias, plan.endBias);
        } else if (ok && key == "paths") {
            const auto parts = split(value, ',');
            ok = parts.size() == 2 && readDouble(parts[0], 0.01, kMaxWeight, plan.pathWeight[0]) &&
                 readDouble(parts[1], 0.01, kMaxWeight, plan.pathWeight[1]);
        } else if (ok && key == "noise") {
            const auto parts = split(value, '/');
            // noise is amount/seed, as in "0.2/17": an amount up to 0.9 and a whole seed up to
            // 4294967295.
            ok = parts.size() == 2 && readDouble(parts[0], 0.0, 0.9, plan.siteNoise) &&
                 readDouble(parts[1], 0, 4294967295.0, b) && b == std::floor(b);
            plan.noiseSeed = static_cast<unsigned>(b);
        } else if (ok && key == "farm") {
            ok = readDouble(value, 0.0, kMaxWeight, plan.farm);
        } else if (ok && key == "lookahead") {
            ok = value == "0" || value == "1";
            plan.lookahead = value == "1";
        } else if (ok && key == "loopchase") {
            ok = value == "0" || value == "1";
            plan.loopChase = value == "1";
        } else if (ok && key == "focus") {
            ok = value == "0" || value == "1";
            plan.focus = value == "1";
        } else if (ok && key == "kinds") {
            for (const std::string& pair : split(value, ',')) {
                const auto parts = split(pair, ':');
                // Each entry is kind:weight with a whole kind from 49 to 63, as in "55:2,63:0.5";
                // one bad pair fails the whole item.
                ok = ok && parts.size() == 2 && readDouble(parts[0], kFirstKind, kLastKind, a) && a == std::floor(a) &&
                     readDouble(parts[1], 0.0, kMaxWeight, b);
                if (ok)
                    plan.kindWeight[static_cast<int>(a)] = b;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            error = "bad plan item \"" + item + "\"";
            return false;
        }
    }
    out = plan;
    return true;
}

// Each setting changes with its own chance; scaled multiplies by exp(spread times a standard
// normal draw) and clamps, so with spread 0.5 about two draws in three stay within a factor of
// 1.65.
PlayPlan PlayPlan::varied(std::mt19937& random, const SimResult& last) const
{
    PlayPlan next = *this;
    std::normal_distribution<double> step(0.0, 1.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    auto chance = [&](double p) { return unit(random) < p; };
    auto scaled = [&](double value, double spread, double low, double high) {
        return std::clamp(value * std::exp(spread * step(random)), low, high);
    };
    if (chance(0.25))
        next.style = static_cast<unsigned>(random() % kStyles);
    if (chance(0.3))
        next.loopChase = !loopChase;
    if (chance(0.15))
        next.focus = !focus;
    if (chance(0.15))
        next.lookahead = !lookahead;
    if (chance(0.5))
        next.upgradeWeight = scaled(upgradeWeight, 0.5, 0.2, 5.0);
    // A changed farm drops to 0 one time in five, else is scaled from at least 0.1 so that a zero
    // farm can return.
    if (chance(0.3))
        next.farm = chance(0.2) ? 0.0 : scaled(std::max(farm, 0.1), 0.7, 0.1, 10.0);
    if (chance(0.5))
        next.endBias = std::clamp(endBias + step(random), -kMaxBias, kMaxBias);
    // A different opening every try.
    next.siteNoise = std::clamp(0.15 + 0.25 * unit(random), 0.0, 0.9);
    next.noiseSeed = static_cast<unsigned>(random());
    for (int kind = kFirstKind; kind <= kLastKind; ++kind)
        if (chance(0.3))
            next.kindWeight[kind] = scaled(weightOf(kind), 0.7, 0.05, 20.0);
    // Remember where monsters got through.
    const int leaked = last.leaks[0] + last.leaks[1];
    // A path's weight grows by 60% of its share of the last battle's leaks: 3 leaks on path 0 and
    // 1 on path 1 multiply the weights by 1.45 and 1.15.
    if (leaked > 0)
        for (int p = 0; p < 2; ++p)
            next.pathWeight[p] = std::clamp(pathWeight[p] * (1.0 + 0.6 * last.leaks[p] / leaked), 0.1, 10.0);
    return next;
}
