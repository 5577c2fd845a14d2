// Runs a fuzz target once on each file named, or in each folder named,
// as libFuzzer does with -runs=0; flags are ignored.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
	std::set<std::filesystem::path> files;
	for (int i = 1; i < argc; i++) {
		std::filesystem::path p(argv[i]);
		if (argv[i][0] == '-')
			continue;
		if (std::filesystem::is_directory(p)) {
			for (const auto& e : std::filesystem::directory_iterator(p))
				if (e.is_regular_file())
					files.insert(e.path());
		} else {
			files.insert(p);
		}
	}
	for (const auto& p : files) {
		std::ifstream in(p, std::ios::binary);
		if (!in) {
			std::fprintf(stderr, "replay: cannot read %s\n", p.string().c_str());
			return 1;
		}
		std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
					  std::istreambuf_iterator<char>());
		LLVMFuzzerTestOneInput(data.data(), data.size());
	}
	std::printf("%zu inputs replayed\n", files.size());
	return files.empty() ? 1 : 0;
}
