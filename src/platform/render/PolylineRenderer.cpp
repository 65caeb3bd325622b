/*
 * Turns a list of world positions into a flat band of triangles. appendTriangles first drops
 * repeated points and measures the length along the line, then works out the width, colour and
 * edge points at each vertex, and last emits two triangles for each segment plus a wedge at each
 * bevelled corner. Directions and widths use x and y alone; z is only carried through to the
 * output. Nothing is cached, so each call reads the current positions, widths and gradient.
 */
#include "platform/render/PolylineRenderer.h"

#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace platform {

namespace {
// How far a mitred corner may reach from its vertex, in half widths.
constexpr double miterLimit = 2.0;

using Point2 = glm::dvec2;

struct Vertex {
    Point2 at;
    double z;
    double along; // length of the line up to here
};

struct Corner {
    // Where the segments before and after meet this vertex, on the left and the right.
    Point2 leftIn, rightIn, leftOut, rightOut;
    bool bevelled = false;
};

Point2 normalOf(Point2 direction) {
    return {-direction.y, direction.x};
}

bool finite(Vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}
} // namespace

void PolylineRenderer::setPositionCount(int count) {
    positions_.resize(std::size_t(std::max(count, 0)), Vec3(0.0f));
}

bool PolylineRenderer::inRange(int index, const char* what) const {
    if (index >= 0 && index < positionCount())
        return true;
    log().warning(std::string(what) + " vertex " + std::to_string(index) + " of \"" + gameObject().name() +
                  "\", which has " + std::to_string(positionCount()));
    return false;
}

Vec3 PolylineRenderer::position(int index) const {
    return inRange(index, "Asked for the position of") ? positions_[std::size_t(index)] : Vec3(0.0f);
}

void PolylineRenderer::setPosition(int index, Vec3 position) {
    if (inRange(index, "Cannot move"))
        positions_[std::size_t(index)] = position;
}

Bounds PolylineRenderer::bounds() const {
    if (positions_.empty())
        return {transform().worldPosition(), Vec3(0.0f)};
    Vec3 low = positions_.front(), high = positions_.front();
    for (const Vec3& p : positions_) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const float half = 0.5f * std::max({startWidth, endWidth, 0.0f});
    return Bounds::fromMinMax(low - Vec3(half, half, 0.0f), high + Vec3(half, half, 0.0f));
}

void PolylineRenderer::appendTriangles(std::vector<PolylineVertex>& out) const {
    if (!(startWidth > 0.0f) && !(endWidth > 0.0f))
        return;
    // In double: squared lengths of far but finite float positions stay finite.
    std::vector<Vertex> vertices;
    for (const Vec3& p : positions_) {
        // Nothing has been appended yet, so one bad vertex leaves `out` untouched instead of
        // holding half a line.
        if (!finite(p))
            return;
        const Point2 at(p.x, p.y);
        if (vertices.empty()) {
            vertices.push_back({at, p.z, 0.0});
            continue;
        }
        // Length is measured in x and y, so a point that differs from the last kept one only in z
        // is dropped too; it would give no direction.
        const double step = glm::length(at - vertices.back().at);
        if (step > 0.0)
            vertices.push_back({at, p.z, vertices.back().along + step});
    }
    if (vertices.size() < 2)
        return;
    const double length = vertices.back().along;
    const std::size_t last = vertices.size() - 1;
    std::vector<Point2> directions;
    for (std::size_t i = 0; i < last; ++i)
        directions.push_back((vertices[i + 1].at - vertices[i].at) /
                             (vertices[i + 1].along - vertices[i].along));

    std::vector<Corner> corners(vertices.size());
    std::vector<float> times(vertices.size());
    std::vector<Color> colors(vertices.size());
    for (std::size_t i = 0; i <= last; ++i) {
        times[i] = float(vertices[i].along / length);
        colors[i] = colorGradient.evaluate(times[i]);
        // Clamped after interpolating: widths of -1 and 1 give 0 up to the middle of the line,
        // then widen to 1.
        const double half = 0.5 * std::max(0.0f, startWidth + (endWidth - startWidth) * times[i]);
        const Point2 at = vertices[i].at;
        // An end vertex has one segment, which stands in for both, so the line is cut off square
        // there.
        const Point2 before = normalOf(directions[i == 0 ? 0 : i - 1]);
        const Point2 after = normalOf(directions[i == last ? last - 1 : i]);
        Corner& corner = corners[i];
        const Point2 sum = before + after;
        // The sum of two unit normals is as long as twice the cosine of half the turn. A 90 degree
        // turn gives 0.707, so the mitre reaches 1.41 half widths. Past 120 degrees the cosine is
        // under 0.5 and the corner is bevelled, which also keeps a full reversal, where it is 0,
        // out of the division.
        const double cosHalfTurn = 0.5 * glm::length(sum);
        if (cosHalfTurn * miterLimit >= 1.0) {
            const Point2 miter = sum / (2.0 * cosHalfTurn) * (half / cosHalfTurn);
            corner.leftIn = corner.leftOut = at + miter;
            corner.rightIn = corner.rightOut = at - miter;
        } else {
            corner.leftIn = at + before * half;
            corner.rightIn = at - before * half;
            corner.leftOut = at + after * half;
            corner.rightOut = at - after * half;
            corner.bevelled = true;
        }
    }

    auto emit = [&](std::size_t i, Point2 at, float across) {
        out.push_back(
            {Vec3(float(at.x), float(at.y), float(vertices[i].z)), Vec2(times[i], across), colors[i]});
    };
    for (std::size_t i = 0; i < last; ++i) {
        const Corner &from = corners[i], &to = corners[i + 1];
        emit(i, from.leftOut, 0.0f);
        emit(i, from.rightOut, 1.0f);
        emit(i + 1, to.rightIn, 1.0f);
        emit(i, from.leftOut, 0.0f);
        emit(i + 1, to.rightIn, 1.0f);
        emit(i + 1, to.leftIn, 0.0f);
        // A mitred corner has the same points for in and out, so the quads already meet there; the
        // first vertex has no direction before it.
        if (i == 0 || !from.bevelled)
            continue;
        // The wedge on the outside of a sharp turn; the inside is covered twice already.
        const Point2 in = directions[i - 1], onward = directions[i];
        const bool turnsLeft = in.x * onward.y - in.y * onward.x > 0.0;
        emit(i, vertices[i].at, 0.5f);
        // The two outer points swap with the turn so that the wedge winds counter-clockwise, seen
        // with x right and y up, as the quads do.
        emit(i, turnsLeft ? from.rightIn : from.leftOut, turnsLeft ? 1.0f : 0.0f);
        emit(i, turnsLeft ? from.rightOut : from.leftIn, turnsLeft ? 1.0f : 0.0f);
    }
}

} // namespace platform
