#pragma once
#include <glm/glm.hpp>

namespace KeltavoAR {

// What the gestures measure of the view, read-only, for the floors above input: the
// zoom, the default view and the switches. The gesture hub of the input floor
// (GestureManager) is the one that measures and the only one that changes them.
class ViewMeasures {
public:
    // The gesture hub of the current scene, or none (GestureManager::Instance()).
    static const ViewMeasures* Current();

    // Gesture motion frozen.
    virtual bool LockCamera() const = 0;
    // The user moved the view in this frame.
    virtual bool UserInput() const = 0;
    // |pivot z - camera z|.
    virtual float CameraDistance() const = 0;
    // (default distance - (pivot z - camera z)) / default distance, clamped to 0..1.
    virtual float ZoomPercentage01() const = 0;
    virtual float ZoomPercentage() const = 0;
    // The default view: the camera's position and its distance from the pivot.
    virtual const glm::vec3& InitialCameraPos() const = 0;
    virtual float InitialDistance() const = 0;

protected:
    ~ViewMeasures() = default;
};

}  // namespace KeltavoAR
