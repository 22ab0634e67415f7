#pragma once
// Animator controllers described by their parameters and layers, each layer a state machine of
// states that play a clip or a blend tree, with transitions between them. The tool lays the
// controller's constant out as the runtime reads it: IDs are the CRC-32s of the names, a state's
// path ID that of "Layer.State", the clips take slots in the order they are first named, and the
// name table holds every name.

#include <string>

#include <nlohmann/json.hpp>

class AnimatorController;
class ReferenceResolver;

// Fills the controller from the "controller" value at path; a fault throws DescriptionError at its
// JSON path.
void BuildControllerAsset(AnimatorController& controller, const nlohmann::json& description, const std::string& path,
                          const ReferenceResolver& resolver);
