#pragma once

class EkzScene;

namespace EkzSeedScenes
{
// Fills the scene with every kind the version-5 writer has a block for.
void BuildFullScene(EkzScene& pScene);
} // namespace EkzSeedScenes
