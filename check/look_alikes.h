// Files beside the settings file that look meant as one but are never read: a name that carries
// either plug-in's name, with no extension or a settings-like one, that the plug-in's search does
// not match ("Rerevuri2.txt", "Redavuva.ini", "Redavuva" without ".txt").
#pragma once

#include <string>
#include <vector>

// In the folder (ANSI, with its final backslash); `matches` are the names the plug-in's search
// returns.
std::vector<std::string> FindLookAlikes(const std::string& folder,
                                        const std::vector<std::string>& matches);
