/*
 * Runs down the piece's remaining seconds and switches its object off at zero.
 */
#include "engine/slicing/SlicedPiece.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

void SlicedPiece::Update() {
    currentLifetime -= Time::DeltaTime();
    if (currentLifetime <= 0.0f)
        gameObject().SetActive(false);
}
