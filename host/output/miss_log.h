// The miss log: where the interpreter had to start an instruction, summed over runs. It seeds the translator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// While one exists, the run loop counts into it. The cartridge must be loaded.
class MissLog {
public:
    MissLog();
    ~MissLog();
    MissLog(const MissLog&) = delete;
    MissLog& operator=(const MissLog&) = delete;

    // ROM addresses counted so far.
    uint32_t rom_addresses() const;

    // Adds the counts that the file already holds, if it exists, and replaces it durably.
    bool merge_into(const char* path);

private:
    void merge_line(const std::string& line);
    std::string rom_lines() const;
    std::string ram_lines() const;

    std::vector<uint32_t> rom_counts_;
    std::vector<uint32_t> ram_counts_;
    std::vector<uint8_t> ram_opcodes_;
};
