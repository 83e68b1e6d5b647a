/*
 * Builds wave entries; the four-argument form forwards to the five-argument one with path 1.
 */
#include "model/MonsterList.h"

MonsterList::MonsterList(int waveNumber, int monsterKind, int monsterCount, float factor)
    : MonsterList(waveNumber, 1, monsterKind, monsterCount, factor)
{
}

MonsterList::MonsterList(int waveNumber, int pathNumber, int monsterKind, int monsterCount, float factor)
    : wave(waveNumber), path(pathNumber), kind(monsterKind), count(monsterCount), hpFactor(factor)
{
}
