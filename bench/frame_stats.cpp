/*
 * Turns a run's frame times into nearest-rank percentiles and the slowest frame's number, formats
 * them as bench keys, and reads this thread's processor clock. FrameCsv only gathers rows in
 * memory: open checks the file and starts the header, addFrames appends, close writes the whole
 * text at once.
 */
#include "bench/frame_stats.h"

#include "core/file_replace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

FrameSummary summarizeFrames(const std::vector<double>& times)
{
    FrameSummary summary;
    if (times.empty())
        return summary;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    auto rank = [&](double share) {
        // Nearest rank: the ceiling of share times count, at least 1, made zero-based; for 60
        // frames p50 is ceil(30) = 30, so sorted[29].
        size_t index = static_cast<size_t>(std::ceil(share * static_cast<double>(sorted.size())));
        return sorted[std::max<size_t>(index, 1) - 1];
    };
    summary.p50 = rank(0.50);
    summary.p95 = rank(0.95);
    summary.p99 = rank(0.99);
    summary.max = sorted.back();
    // Searched in the unsorted times, so this is the frame's run position; max_element keeps the
    // first of equals, plus one numbers from 1.
    summary.longestFrame = static_cast<int>(std::max_element(times.begin(), times.end()) - times.begin()) + 1;
    return summary;
}

std::string frameFigures(const std::string& prefix, const std::vector<double>& times)
{
    FrameSummary s = summarizeFrames(times);
    char text[256];
    std::snprintf(text, sizeof text, "%sp50_ms %.3f %sp95_ms %.3f %sp99_ms %.3f %smax_ms %.3f %slongest_frame %d",
                  prefix.c_str(), s.p50, prefix.c_str(), s.p95, prefix.c_str(), s.p99, prefix.c_str(), s.max,
                  prefix.c_str(), s.longestFrame);
    return text;
}

bool FrameCsv::open(const std::string& path, std::string& error)
{
    if (path.empty())
        return true;
    std::string why;
    if (!wholeFileWritable(path, why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    path_ = path;
    rows_ = "scene,frame,cpu_ms,wall_ms\n";
    return true;
}

void FrameCsv::addFrames(const std::string& scene, const std::vector<double>& cpuMs, const std::vector<double>& wallMs)
{
    if (path_.empty())
        return;
    char row[128];
    // Pairs only as many frames as the shorter vector holds.
    for (size_t i = 0; i < cpuMs.size() && i < wallMs.size(); ++i) {
        std::snprintf(row, sizeof row, ",%zu,%.4f,%.4f\n", i + 1, cpuMs[i], wallMs[i]);
        rows_ += scene;
        rows_ += row;
    }
}

bool FrameCsv::close(std::string& error)
{
    if (path_.empty())
        return true;
    std::string why;
    const bool written = writeWholeFile(path_, rows_.data(), rows_.size(), why);
    if (!written)
        error = "cannot write " + path_ + ": " + why;
    // Cleared whether or not the write succeeded, so a later close or addFrames is a no-op.
    path_.clear();
    rows_.clear();
    return written;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
