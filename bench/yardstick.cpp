// The yardstick: the same program written the way most people would, with iostreams, getline
// and printf, dynamically linked by default. It handles only ordinary input (no null values,
// repeat counts, D exponents or long values) and shows what that usual way costs per run.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// printf's %E writes d.ddddd; the report line wants 0.dddddd with the exponent one higher.
void print_field(double value) {
    if (!std::isfinite(value)) {
        std::printf("%16s", std::isnan(value) ? "NaN" : value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.5E", std::fabs(value));
    const int exponent = value == 0 ? 0 : std::atoi(text + 8) + 1;
    const std::string digits = std::string(1, text[0]) + std::string(text + 2, 5);
    char field[32];
    std::snprintf(field, sizeof field, "%s0.%sE%+03d", value < 0 ? "-" : "", digits.c_str(),
                  exponent);
    std::printf("%16s", field);
}

bool read_pair(std::ifstream& in, double& first, double& second) {
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream values(line);
        if (values >> first >> second) return true;
        if (line.find_first_not_of(" \t\r") != std::string::npos) return false;
    }
    return false;
}

}  // namespace

int main() {
    std::ifstream in("tmpfile");
    if (!in) {
        std::cerr << "quendral: cannot open tmpfile\n";
        return 1;
    }
    double a1, a2, r1, r2;
    if (!read_pair(in, a1, a2) || !read_pair(in, r1, r2)) {
        std::cerr << "quendral: cannot read tmpfile\n";
        return 1;
    }
    in.close();
    print_field(100.0 * (1.0 - a1 / r1));
    print_field(100.0 * (1.0 - a2 / r2));
    std::printf("\n");
    return 0;
}
