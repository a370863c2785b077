/*
 * Checks a mesh and an optional skeleton, then builds the whole .3dm text in memory before
 * anything is written. format3dm runs checkMesh and checkSkeleton first, so input whose parts
 * disagree yields no text at all. write3dm puts that text into a file, and writeModelFile adds the
 * data folder and prefixes errors with the file name. Every float is printed by appendFloat, which
 * picks the shorter of two precisions that reads back unchanged, and every bone of every frame is
 * written by appendBoneLine.
 */
#include "tools/common/model3dm_write.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// checkSkeleton enforces this upper limit, and its error message states the same 1 to 64 range.
const int MAX_WRITTEN_BONES = 64;
// Room for any %.9g float: a sign, nine digits, a point and an exponent fit well inside 32
// characters.
const size_t NUMBER_CHARS = 32;

// The shortest of 6 or 9 significant digits that reads back as the same float.
void appendFloat(std::string& out, float value)
{
    char text[NUMBER_CHARS];
    // For example, 16777215 prints as 1.67772e+07 at 6 digits and reads back as a different float,
    // so it is rewritten as 16777215; 9 significant digits are always enough for a float to read
    // back exactly.
    std::snprintf(text, sizeof(text), "%.6g", static_cast<double>(value));
    if (std::strtof(text, nullptr) != value)
        std::snprintf(text, sizeof(text), "%.9g", static_cast<double>(value));
    out += text;
}

void appendFloats(std::string& out, const float* values, int count)
{
    for (int i = 0; i < count; ++i) {
        // Each value gets a leading space, so a keyword such as "v" is followed by " x y z".
        out += ' ';
        appendFloat(out, values[i]);
    }
}

bool allFinite(const std::vector<float>& values)
{
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

bool boneFinite(const Model3dmBone& bone)
{
    for (int c = 0; c < 3; ++c)
        if (!std::isfinite(bone.position[c]) || !std::isfinite(bone.euler[c]) || !std::isfinite(bone.scale[c]))
            return false;
    return true;
}

// Writes a line such as "frame 2 bone 0 pos 0 0 1 rot (eulerAngles 0 90 0) sca 1 1 1"; bones are
// numbered from 0 here, although influences count them from 1.
void appendBoneLine(std::string& out, int frame, int bone, const Model3dmBone& b)
{
    out += "frame " + std::to_string(frame) + " bone " + std::to_string(bone) + " pos";
    appendFloats(out, b.position, 3);
    out += " rot (eulerAngles";
    appendFloats(out, b.euler, 3);
    out += ") sca";
    appendFloats(out, b.scale, 3);
    out += '\n';
}

bool checkMesh(const Model3dmMesh& mesh, std::string& error)
{
    // The name follows "o " on its own line, so it must be one non-empty token.
    if (mesh.objectName.empty() || mesh.objectName.find_first_of(" \t\r\n") != std::string::npos) {
        error = "the object name must be one word";
        return false;
    }
    // Nine floats per triangle, three vertices of x, y, z: for example, 36 floats give 12 vertices
    // and 4 triangles.
    if (mesh.positions.size() % 9 != 0) {
        error = "positions must hold 9 floats per triangle";
        return false;
    }
    // Those 12 vertices would need 36 normal floats and 24 texture floats.
    size_t vertices = mesh.positions.size() / 3;
    if (mesh.normals.size() != 3 * vertices || mesh.texcoords.size() != 2 * vertices) {
        error = "normals and texture coordinates must match the positions";
        return false;
    }
    if (!allFinite(mesh.positions) || !allFinite(mesh.normals) || !allFinite(mesh.texcoords)) {
        error = "vertex data must be finite";
        return false;
    }
    return true;
}

bool checkSkeleton(const Model3dmSkeleton& skeleton, size_t vertices, std::string& error)
{
    if (skeleton.boneCount < 1 || skeleton.boneCount > MAX_WRITTEN_BONES) {
        error = "a skeleton has 1 to 64 bones";
        return false;
    }
    size_t bones = static_cast<size_t>(skeleton.boneCount);
    if (skeleton.bindPose.size() != bones) {
        error = "the bind pose must hold one entry per bone";
        return false;
    }
    for (const Model3dmBone& bone : skeleton.bindPose)
        if (!boneFinite(bone)) {
            error = "bone values must be finite";
            return false;
        }
    for (const std::vector<Model3dmBone>& block : skeleton.frames) {
        if (block.size() != bones) {
            error = "every frame block must hold one entry per bone";
            return false;
        }
        for (const Model3dmBone& bone : block)
            if (!boneFinite(bone)) {
                error = "bone values must be finite";
                return false;
            }
    }
    // An added-frames file counts only its own blocks in numframes, so it needs at least one.
    if (skeleton.forAddedFrames && skeleton.frames.empty()) {
        error = "a file of added frames needs at least one frame block";
        return false;
    }
    // Only an added-frames file may leave out weights; any other skeleton needs exactly one list
    // per vertex, though a single list may itself be empty.
    if (skeleton.influences.empty() && skeleton.forAddedFrames)
        return true;
    if (skeleton.influences.size() != vertices) {
        error = "the influences must give one list per vertex";
        return false;
    }
    for (const std::vector<Model3dmInfluence>& list : skeleton.influences)
        for (const Model3dmInfluence& influence : list)
            if (influence.bone < 1 || influence.bone > skeleton.boneCount || !std::isfinite(influence.weight)) {
                error = "an influence names a bone from 1 to the bone count with a finite weight";
                return false;
            }
    return true;
}

} // namespace

bool format3dm(const Model3dmMesh& mesh, const Model3dmSkeleton* skeleton, std::string& text, std::string& error)
{
    if (!checkMesh(mesh, error))
        return false;
    // checkMesh has made this a multiple of 3, so vertices / 3 below is the exact triangle count.
    size_t vertices = mesh.positions.size() / 3;
    if (skeleton && !checkSkeleton(*skeleton, vertices, error))
        return false;

    text = "o " + mesh.objectName + "\n";
    text += "numfaces " + std::to_string(vertices / 3) + "\n";
    for (size_t v = 0; v < vertices; ++v) {
        text += 'v';
        appendFloats(text, &mesh.positions[3 * v], 3);
        text += "\nn";
        appendFloats(text, &mesh.normals[3 * v], 3);
        text += "\nt";
        appendFloats(text, &mesh.texcoords[2 * v], 2);
        text += '\n';
    }
    if (!skeleton)
        return true;

    // With 3 frame blocks, this gives numframes 4 for a model file and 3 for an added-frames file.
    size_t frameCount = skeleton->frames.size() + (skeleton->forAddedFrames ? 0 : 1);
    text += "numframes " + std::to_string(frameCount) + "\n";
    text += "numbones " + std::to_string(skeleton->boneCount) + "\n";
    for (int b = 0; b < skeleton->boneCount; ++b)
        appendBoneLine(text, 0, b, skeleton->bindPose[static_cast<size_t>(b)]);
    // Blocks are numbered from 1 because the bind pose was written as frame 0.
    for (size_t f = 0; f < skeleton->frames.size(); ++f)
        for (int b = 0; b < skeleton->boneCount; ++b)
            appendBoneLine(text, static_cast<int>(f + 1), b, skeleton->frames[f][static_cast<size_t>(b)]);
    // Each vertex gets a count line followed by one line per influence; an added-frames file with
    // no influences ends after its bone lines.
    for (size_t v = 0; v < skeleton->influences.size(); ++v) {
        const std::vector<Model3dmInfluence>& list = skeleton->influences[v];
        text += "vertex " + std::to_string(v) + " bones " + std::to_string(list.size()) + "\n";
        for (const Model3dmInfluence& influence : list) {
            text += "vertex " + std::to_string(v) + " bone " + std::to_string(influence.bone) + " weight ";
            appendFloat(text, influence.weight);
            text += '\n';
        }
    }
    return true;
}

bool write3dm(const std::string& path, const Model3dmMesh& mesh, const Model3dmSkeleton* skeleton,
              std::string& error)
{
    std::string text;
    if (!format3dm(mesh, skeleton, text, error))
        return false;
    // Binary mode writes the '\n' line endings unchanged on every platform.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "can't write " + path;
        return false;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose still runs after a short fwrite, and a failing fclose also counts as a failed write.
    written = std::fclose(file) == 0 && written;
    if (!written)
        error = "can't write " + path;
    return written;
}

bool writeModelFile(const std::string& dataDir, const std::string& fileName, const Model3dmMesh& mesh,
                    std::string& error, const Model3dmSkeleton* skeleton)
{
    if (!write3dm(dataDir + "/" + fileName, mesh, skeleton, error)) {
        // The file-name prefix tells which of a generator's models failed.
        error = fileName + ": " + error;
        return false;
    }
    return true;
}
