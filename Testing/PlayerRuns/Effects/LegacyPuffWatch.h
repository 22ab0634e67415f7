#pragma once
// The legacy particles of the effects game as a run reads them: a smoke puff of an ellipsoid
// emitter at (4, 5, 0) 1.8 across and 3.6 high, three grey particles a second living 3 s, with its
// own five colour keys (alpha 40, 120, 255, 160, 60) and a 4 x 2 sheet, and a mesh emitter spawning
// orange particles on a strip along the floor's front edge (y -7.5, x from -3 to 3, z 0).

#include <string>
#include <utility>
#include <vector>

class PuffWatch
{
public:
    // The frames the run takes screenshots of, folder/<prefix><frame>.png.
    PuffWatch(std::vector<int> shots, std::string prefix) : m_Shots(std::move(shots)), m_Prefix(std::move(prefix)) {}

    // After each frame: the edge's particles lie on its strip; prints both counts ("legacy: ") and,
    // for a frame a screenshot shows, where each lone puff must show which grey.
    void Observe(int frame);
    // After the run: each screenshot shows every lone puff particle with the alpha its age gives over
    // the black background, and the edge's particles orange.
    void CheckShots(const std::string& folder) const;

    struct Spot
    {
        float x, y, half;
        float value;  // the expected red of the pixel, or -1 for "lit orange"
    };

private:
    std::vector<int> m_Shots;
    std::string m_Prefix;
    std::vector<std::pair<int, std::vector<Spot>>> m_Seen;
};
