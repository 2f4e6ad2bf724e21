// Parsing and reading XML files that Debian installs, with the XML document class and pugixml:
// every element's name, every attribute (name and value) and every leaf element's text.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace velto::bench::xml {

// Registers "parse/<file>/velto", "parse/<file>/pugixml", "read/<file>/velto" and
// "read/<file>/pugixml" for each file found; answers the labels of the files registered.
// Files that are not installed are named on standard output and left out.
std::vector<std::string> RegisterRealFileBenchmarks();

// Prints the speed against pugixml and the goal of each file, from the real times per
// iteration by benchmark name.
void PrintRealFileRatios(const std::vector<std::string>& labels,
                         const std::map<std::string, double>& times);

}  // namespace velto::bench::xml
