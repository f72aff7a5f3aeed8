#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The mission rules, after the periodic check has counted one planet into CheckedPlanetStats:
// loss limits of a home planet, the final-attack countdown, and the end of the game.
void CheckMissionState();
// Ends the game lost (1 too many planets lost, 2 the craft lost on the alien world, 3 the final
// attack); nothing once the game is lost or won.
void GameOver(int32_t reason);
// Ends the game won.
void GameWon();

// The mission-info paragraphs of the end, as added.
std::vector<std::string> GameOverParagraphs(int32_t reason);
std::vector<std::string> VictoryParagraphs(bool motherAlien);

} // namespace kv
