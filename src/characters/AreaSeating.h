#pragma once
// How characters and garments take a place in a placing area: seating the item under the area or
// one of its points.

#include "core/Interactable.h"

namespace farm {

class PlacingObjectData;

// Parents the item to `parent` (the area's object or one of its points) keeping its world
// placement, gives it its home scale and draws it at the area's order on "Default".
void SeatUnder(Interactable& item, Transform& parent, PlacingObjectData& area);
// Seats the item in an area without points, under the area's object; found below the item
// (glideDown), it also glides down to the height of the collider's object in 0.5 s.
void SeatInArea(Interactable& item, const Collider2D& collider, PlacingObjectData& area, bool glideDown);

} // namespace farm
