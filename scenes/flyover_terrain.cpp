/*
 * Builds the scrolling landscape once from the red bytes of a height picture, sends the rows that
 * can be shown to GL, and draws a window of those rows; it also rebuilds and draws the two tube
 * ribbons behind the ship on each drawTails call. The landscape data lives in terrainBuffers and
 * moves through a chain: picture read back from a texture, heights, per-cell positions and
 * texcoords, per-point normals copied to each triangle vertex, tangents, and finally the upload in
 * createTerrainMesh. Each step reads what the step before it wrote, so they must run in that
 * order. The larger steps split their rows over threads through forTerrainRows. The ribbons follow
 * the heights under the ship's column and are assembled one segment at a time in tailScratch, then
 * get their tangents updated before they are drawn.
 */
#include "scenes/flyover_terrain.h"

#include "core/data_files.h"        // debugLog
#include "gfx/model.h"             // Model, the hand-built models' arrays and GL objects
#include "gfx/tangents.h"          // the landscape's and the ribbons' tangents
#include "gfx/textures.h"          // loadTextureSet
#include "platform/gl_api.h"
#include "render/light_space.h"    // computeLightMatrices
#include "render/model_draw.h"     // beginShadowedSubmission, uploadFogUniforms
#include "render/shadowed_draw.h"  // drawModelVolumetric
#include "scenes/toolkit.h"        // rotateVectorByAngles

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <thread>
#include <vector>

// World units between neighbouring grid points along both axes. With terrainScrollDivisor 4, the
// scroll moves 20 / 4 = 5 units per 60 Hz frame, which is one row every four frames.
const float terrainGrid = 20.0f;
// Together with terrainHeightBase this maps a red byte to a height: 0 gives 23, and 255 gives 255
// / 256 x 75 + 23, about 97.7.
const float terrainHeightScale = 75.0f;
const float terrainHeightBase = 23.0f;
// The ribbons sit this far above half the ground height under the ship's column (see drawTails).
const float tailHeightBase = 5.0f;
const float terrainScrollDivisor = 4.0f;
// Triangles in each ribbon model: every segment laid end to end, TAIL_SEGMENT_TRIANGLES per
// segment.
const int tailFaceCount = TAIL_SEGMENTS * TAIL_SEGMENT_TRIANGLES;

TerrainBuffers terrainBuffers = {};
Model* terrainModel = nullptr;
Model* tailModels[TAIL_RIBBON_COUNT] = {};
Model* tailPieceModels[TAIL_PIECE_COUNT] = {};
// Holds one segment under construction: buildTailSections writes it and copyTailSegment copies it
// into a ribbon.
TailScratch tailScratch = {};

// Rows of the landscape in terrainModel's GL buffers (0 until createTerrainMesh sent them).
static int terrainGpuRows = 0;

static constexpr const char* TERRAIN_HEIGHT_PICTURE = "terrainh.tga";
// Each name serves both as the ribbon model's name and as its texture set name (see
// createTailMesh).
static constexpr const char* TAIL_RIBBON_NAMES[TAIL_RIBBON_COUNT] = {"tail1", "tail2"};
// Indexed like TAIL_RIBBON_NAMES. Both ribbons share one centre line and differ only in radius.
static constexpr float TAIL_RIBBON_RADII[TAIL_RIBBON_COUNT] = {2.0f, 0.4f};
static constexpr const char* TAIL_PIECE_FILES[TAIL_PIECE_COUNT] = {"taila.3dm", "tailb.3dm", "tailc.3dm"};
static constexpr int TAIL_ANGLE_STEP = 785;  // 1/2000 radian: 16 steps of 0.3925
static constexpr float TAIL_TEXTURE_END = 0.9f;
// Three vertices of three floats each. Normals and tangents use the same count, and handedness
// takes one float per vertex.
static constexpr int POSITION_FLOATS = 9;  // per triangle
static constexpr int TEXCOORD_FLOATS = 6;
static constexpr int HANDEDNESS_FLOATS = 3;
// Upper bound for forTerrainRows; fewer threads run when the hardware reports fewer.
static constexpr int TERRAIN_BUILD_THREADS = 8;
// Rows handed to each generateTangents call; this also sizes the per-thread sum arrays.
static constexpr int TERRAIN_TANGENT_BLOCK_ROWS = 32;

float terrainHeightFromRed(uint8_t red)
{
    return static_cast<float>(red) / 256.0f * terrainHeightScale + terrainHeightBase;
}

float terrainHeightAt(int row, int column)
{
    // Heights are absent before allocation or after a failed one; every lookup then gives 0.
    if (!terrainBuffers.heights)
        return 0.0f;
    // Out-of-range rows and columns read the edge value, e.g. row -3 reads row 0. This covers
    // drawTails' lookups that run past either end.
    row = std::clamp(row, 0, TERRAIN_ROWS - 1);
    column = std::clamp(column, 0, TERRAIN_COLUMNS - 1);
    return terrainBuffers.heights[static_cast<size_t>(row) * TERRAIN_COLUMNS + static_cast<size_t>(column)];
}

// Heights from RGBA picture rows (red byte, row r at byte 4 x columns x r).
static void fillGridHeights(const uint8_t* picture, int rows, int columns, float* heights)
{
    const size_t points = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    // Reads 4 bytes per grid point, so the picture must hold rows x columns RGBA pixels.
    for (size_t p = 0; p < points; ++p)
        heights[p] = terrainHeightFromRed(picture[4 * p]);
}

// Index of the first float of vertex k of triangle t of cell (i, j), `floats` per vertex.
static inline size_t cellVertex(int i, int j, int t, int k, int columns, int floats)
{
    // Layout: cells in row-major order, within a cell its triangles, within a triangle its three
    // vertices. Example: with floats 3, vertex 2 of triangle 1 of cell (0, 1) starts at ((1 x
    // TERRAIN_CELL_TRIANGLES + 1) x 3 + 2) x 3.
    return ((((static_cast<size_t>(i) * columns + j) * TERRAIN_CELL_TRIANGLES + t) * 3) + k) * floats;
}

// The grid points of the six vertices of cell (i, j): A = (i, j), (i, j+1), (i+1, j+1);
// B = (i, j), (i+1, j+1), (i+1, j); as (row, column) pairs.
static const int CELL_CORNERS[6][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};

// Cells of rows first .. end - 1 (each a row of the grid but the last).
static void fillGridCellRows(const float* heights, int rows, int columns, int first, int end, float* positions,
                             float* texcoords)
{
    // A cell needs grid row i + 1, so the last grid row never starts a cell; with end = rows this
    // fills rows - 1 rows of cells. Columns follow the same rule through j + 1 < columns.
    for (int i = first; i < end && i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            for (int v = 0; v < 6; ++v) {
                const int pi = i + CELL_CORNERS[v][0];
                const int pj = j + CELL_CORNERS[v][1];
                float* p = positions + cellVertex(i, j, v / 3, v % 3, columns, 3);
                // x comes from the column and y from the row, both in world units; z carries the
                // height.
                p[0] = terrainGrid * static_cast<float>(pj);
                p[1] = terrainGrid * static_cast<float>(pi);
                p[2] = heights[static_cast<size_t>(pi) * columns + pj];
                float* uv = texcoords + cellVertex(i, j, v / 3, v % 3, columns, 2);
                // u = column / columns, so the last column reaches (columns - 1) / columns rather
                // than 1; v works the same way for rows.
                uv[0] = static_cast<float>(pj) / static_cast<float>(columns);
                uv[1] = static_cast<float>(pi) / static_cast<float>(rows);
            }
        }
    }
}

void fillGridCells(const float* heights, int rows, int columns, float* positions, float* texcoords)
{
    fillGridCellRows(heights, rows, columns, 0, rows, positions, texcoords);
}

// (A - P) x (B - P), normalised, added to `sum`.
static inline void addTriangleNormal(const float* p, const float* a, const float* b, float* sum)
{
    const float ax = a[0] - p[0], ay = a[1] - p[1], az = a[2] - p[2];
    const float bx = b[0] - p[0], by = b[1] - p[1], bz = b[2] - p[2];
    const float nx = ay * bz - az * by;
    const float ny = az * bx - ax * bz;
    const float nz = ax * by - ay * bx;
    // Each triangle is normalised before it is added, so all triangles count equally whatever
    // their area. The neighbours passed in are never collinear with p horizontally, so length is
    // never zero.
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    sum[0] += nx / length;
    sum[1] += ny / length;
    sum[2] += nz / length;
}

static void computeGridNormalRows(const float* heights, int rows, int columns, int first, int end,
                                  float* vertexNormals)
{
    // Neighbour offsets as (column, row); interior points use all eight in this order, border
    // points the four edge neighbours W, N, E, S.
    static const int RING[8][2] = {{-1, 0}, {-1, 1}, {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}};
    static const int EDGES[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    for (int i = first; i < end; ++i) {
        for (int j = 0; j < columns; ++j) {
            // Points q = (column, height, row), one unit apart horizontally.
            auto point = [&](int dj, int di, float* q) {
                q[0] = static_cast<float>(j + dj);
                q[1] = heights[static_cast<size_t>(i + di) * columns + (j + dj)];
                q[2] = static_cast<float>(i + di);
            };
            float p[3];
            point(0, 0, p);
            float sum[3] = {0.0f, 0.0f, 0.0f};
            const bool interior = i > 0 && j > 0 && i + 1 < rows && j + 1 < columns;
            // Example on flat ground: a = (-1, 0, 0) and b = (-1, 0, 1) give (0, 1, 0). All eight
            // fan triangles agree, summing to (0, 8, 0), which normalises to (0, 1, 0).
            if (interior) {
                float q[8][3];
                for (int k = 0; k < 8; ++k)
                    point(RING[k][0], RING[k][1], q[k]);
                for (int k = 0; k < 8; ++k)
                    addTriangleNormal(p, q[k], q[(k + 1) % 8], sum);
            } else {
                float q[4][3];
                bool exists[4];
                // Neighbours off the grid are skipped, and only adjacent pairs that both exist
                // form a triangle. Example: corner (0, 0) has only N and E, so just the pair (N,
                // E) contributes, giving (0, 1, 0) on flat ground.
                for (int k = 0; k < 4; ++k) {
                    const int nj = j + EDGES[k][0], ni = i + EDGES[k][1];
                    exists[k] = nj >= 0 && nj < columns && ni >= 0 && ni < rows;
                    if (exists[k])
                        point(EDGES[k][0], EDGES[k][1], q[k]);
                }
                for (int k = 0; k < 4; ++k)
                    if (exists[k] && exists[(k + 1) % 4])
                        addTriangleNormal(p, q[k], q[(k + 1) % 4], sum);
            }
            float* n = vertexNormals + (static_cast<size_t>(i) * columns + j) * 3;
            const float length = std::sqrt(sum[0] * sum[0] + sum[1] * sum[1] + sum[2] * sum[2]);
            if (length > 0.0f) {
                n[0] = sum[0] / length;
                n[1] = sum[1] / length;
                // Only the row-axis component changes sign; on flat ground that component is 0, so
                // the result is unchanged.
                n[2] = -(sum[2] / length);
            } else {
                // A grid one point wide has no triangle at all: it faces straight up.
                n[0] = 0.0f;
                n[1] = 1.0f;
                n[2] = 0.0f;
            }
        }
    }
}

void computeGridNormals(const float* heights, int rows, int columns, float* vertexNormals)
{
    // Covers the whole grid in one pass on the calling thread.
    computeGridNormalRows(heights, rows, columns, 0, rows, vertexNormals);
}

static void copyGridNormalRows(const float* vertexNormals, int rows, int columns, int first, int end, float* normals)
{
    // Walks the same cells and slots as fillGridCellRows, so each normal lines up with its
    // position slot for slot.
    for (int i = first; i < end && i + 1 < rows; ++i) {
        for (int j = 0; j + 1 < columns; ++j) {
            for (int v = 0; v < 6; ++v) {
                const int pi = i + CELL_CORNERS[v][0];
                const int pj = j + CELL_CORNERS[v][1];
                // Each vertex takes its grid point's smoothed normal, so cells that meet at a
                // point share one normal there.
                std::memcpy(normals + cellVertex(i, j, v / 3, v % 3, columns, 3),
                            vertexNormals + (static_cast<size_t>(pi) * columns + pj) * 3, 3 * sizeof(float));
            }
        }
    }
}

void copyGridNormals(const float* vertexNormals, int rows, int columns, float* normals)
{
    copyGridNormalRows(vertexNormals, rows, columns, 0, rows, normals);
}

bool acceptTerrainPictureSize(int width, int height)
{
    // Only the exact landscape size is accepted; no other size is rescaled.
    if (width == TERRAIN_COLUMNS && height == TERRAIN_ROWS)
        return true;
    std::fprintf(stderr, "%s is %d x %d, not %d x %d: the landscape is not read from it\n", TERRAIN_HEIGHT_PICTURE,
                 width, height, TERRAIN_COLUMNS, TERRAIN_ROWS);
    return false;
}

bool readTerrainPicture(uint32_t texture, uint8_t* picture)
{
    GLint width = 0, height = 0;
    // The texture stays bound after this function returns.
    glBindTexture(GL_TEXTURE_2D, texture);
    // The size is read from mip level 0, the level glGetTexImage reads below.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    // The array holds exactly one landscape picture: any other size would be written past it.
    if (!picture || !acceptTerrainPictureSize(width, height))
        return false;
    // The caller's pack alignment is saved and restored around the read. Alignment 1 writes rows
    // with no padding, matching the 4 x columns row stride fillGridHeights expects.
    GLint packAlignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture);
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    return true;
}

// The landscape arrays are large (about 95 MB) and filled once: they are mapped fresh (so
// they start zeroed) with transparent huge pages, since first-touch page faults would otherwise
// cost more than the construction itself.
static constexpr size_t HUGE_PAGE_BYTES = 2u << 20;

static size_t mappedBytes(size_t bytes)
{
    // Rounds up to whole 2 MiB pages: 3 MiB becomes 4 MiB, and exactly 2 MiB stays as it is.
    return (bytes + HUGE_PAGE_BYTES - 1) / HUGE_PAGE_BYTES * HUGE_PAGE_BYTES;
}

template <typename T>
static bool allocZeroed(T*& array, size_t count)
{
    // An array that is already mapped is kept with its contents, so a repeated allocTerrainBuffers
    // call maps only what is missing.
    if (array)
        return true;
    const size_t bytes = mappedBytes(count * sizeof(T));
    // A private anonymous mapping reads as zeros until it is written.
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without it the build is only slower
    array = static_cast<T*>(block);
    return true;
}

template <typename T>
static void releaseMapped(T*& array, size_t count)
{
    // The size is recomputed with the same rounding as allocZeroed, so count must equal the count
    // the array was mapped with.
    if (array)
        munmap(array, mappedBytes(count * sizeof(T)));
    // The pointer is nulled so a second release does nothing and a later allocZeroed maps afresh.
    array = nullptr;
}

static constexpr size_t TERRAIN_POINTS = static_cast<size_t>(TERRAIN_ROWS) * TERRAIN_COLUMNS;
// Only the rows GL receives get triangles: the rest of the height field is never drawn.
static constexpr size_t TERRAIN_SLOTS = static_cast<size_t>(TERRAIN_GPU_ROWS) * TERRAIN_ROW_TRIANGLES;

// Frees only the per-triangle arrays. The picture, heights and point normals stay, while the steps
// that need positions, normals or tangents return early until these are mapped again.
void releaseTerrainTriangleArrays()
{
    TerrainBuffers& b = terrainBuffers;
    releaseMapped(b.positions, POSITION_FLOATS * TERRAIN_SLOTS);
    releaseMapped(b.normals, POSITION_FLOATS * TERRAIN_SLOTS);
    releaseMapped(b.texcoords, TEXCOORD_FLOATS * TERRAIN_SLOTS);
    releaseMapped(b.tangents, POSITION_FLOATS * TERRAIN_SLOTS);
    releaseMapped(b.handedness, HANDEDNESS_FLOATS * TERRAIN_SLOTS);
}

static void releaseTerrainBuffers()
{
    TerrainBuffers& b = terrainBuffers;
    releaseMapped(b.picture, static_cast<size_t>(TERRAIN_PICTURE_BYTES));
    releaseMapped(b.heights, TERRAIN_POINTS);
    releaseMapped(b.vertexNormals, 3 * TERRAIN_POINTS);
    releaseTerrainTriangleArrays();
}

bool allocTerrainBuffers()
{
    TerrainBuffers& b = terrainBuffers;
    // The && chain stops at the first failure, leaving the remaining arrays unmapped.
    const bool ok = allocZeroed(b.picture, static_cast<size_t>(TERRAIN_PICTURE_BYTES)) &&
                    allocZeroed(b.heights, TERRAIN_POINTS) && allocZeroed(b.vertexNormals, 3 * TERRAIN_POINTS) &&
                    allocZeroed(b.positions, POSITION_FLOATS * TERRAIN_SLOTS) &&
                    allocZeroed(b.normals, POSITION_FLOATS * TERRAIN_SLOTS) &&
                    allocZeroed(b.texcoords, TEXCOORD_FLOATS * TERRAIN_SLOTS) &&
                    allocZeroed(b.tangents, POSITION_FLOATS * TERRAIN_SLOTS) &&
                    allocZeroed(b.handedness, HANDEDNESS_FLOATS * TERRAIN_SLOTS);
    if (!ok) {
        std::fprintf(stderr, "flyover: not enough memory for the landscape; it is left out\n");
        // Everything is unmapped, including arrays mapped by earlier calls, so every
        // terrainBuffers pointer ends null and the later steps return early.
        releaseTerrainBuffers();
    }
    return ok;
}

// Runs work(firstRow, endRow) over rows 0 .. rows - 1 split into one contiguous range per
// thread. The construction steps write disjoint rows and only read shared input, so the result
// is the same as in one pass.
template <typename Work>
static void forTerrainRows(int rows, const Work& work)
{
    const unsigned hardware = std::thread::hardware_concurrency();
    // hardware_concurrency can report 0 when the count is unknown; the clamp turns that into one
    // thread.
    const int threads = std::clamp(static_cast<int>(hardware), 1, TERRAIN_BUILD_THREADS);
    // Example: 100 rows on 8 threads gives 13 rows per range. Seven workers take 13..26 up to
    // 91..100, and the calling thread does 0..13 itself.
    const int rowsPerThread = (rows + threads - 1) / threads;
    std::vector<std::thread> workers;
    for (int first = rowsPerThread; first < rows; first += rowsPerThread)
        workers.emplace_back(work, first, std::min(first + rowsPerThread, rows));
    work(0, std::min(rowsPerThread, rows));
    // All workers are joined before returning, so the next construction step sees finished rows.
    for (std::thread& worker : workers)
        worker.join();
}

void fillTerrainFromPicture()
{
    // Positions are null after a failed allocation or after releaseTerrainTriangleArrays; nothing
    // is built then.
    if (!terrainBuffers.positions)
        return;
    // Heights cover every picture row, although cells are made only for the rows GL receives: the
    // normals and the ribbons read heights beyond those rows.
    fillGridHeights(terrainBuffers.picture, TERRAIN_ROWS, TERRAIN_COLUMNS, terrainBuffers.heights);
    forTerrainRows(TERRAIN_GPU_ROWS, [](int first, int end) {
        fillGridCellRows(terrainBuffers.heights, TERRAIN_ROWS, TERRAIN_COLUMNS, first, end, terrainBuffers.positions,
                         terrainBuffers.texcoords);
    });
}

void computeTerrainNormals()
{
    std::puts("terrain compute normals");
    if (!terrainBuffers.vertexNormals)
        return;
    // The triangles of the rows GL receives read the normals of one more row of points.
    forTerrainRows(std::min(TERRAIN_GPU_ROWS + 1, TERRAIN_ROWS), [](int first, int end) {
        // The border rule is still judged against TERRAIN_ROWS, so the last row computed here uses
        // the eight-neighbour ring unless it is the grid's final row.
        computeGridNormalRows(terrainBuffers.heights, TERRAIN_ROWS, TERRAIN_COLUMNS, first, end,
                              terrainBuffers.vertexNormals);
    });
}

void copyTerrainNormals()
{
    // Reads vertexNormals, so computeTerrainNormals must run first.
    if (!terrainBuffers.normals)
        return;
    forTerrainRows(TERRAIN_GPU_ROWS, [](int first, int end) {
        copyGridNormalRows(terrainBuffers.vertexNormals, TERRAIN_ROWS, TERRAIN_COLUMNS, first, end,
                           terrainBuffers.normals);
    });
}

void generateTerrainTangentsOfLandscape()
{
    if (!terrainBuffers.tangents)
        return;
    // The tangent rule over the slots of the rows GL receives, as generateTerrainTangents applies
    // it. Every vertex belongs to one triangle, so blocks of rows are independent: each block runs
    // with small sums of its own instead of two full-size ones.
    forTerrainRows(TERRAIN_GPU_ROWS, [](int first, int end) {
        const size_t blockTriangles = static_cast<size_t>(TERRAIN_TANGENT_BLOCK_ROWS) * TERRAIN_ROW_TRIANGLES;
        // Each thread has one pair of sum arrays, sized for a full block and reused by every
        // block; a thread's last block may hold fewer rows.
        std::vector<float> sumS(POSITION_FLOATS * blockTriangles);
        std::vector<float> sumT(POSITION_FLOATS * blockTriangles);
        for (int row = first; row < end; row += TERRAIN_TANGENT_BLOCK_ROWS) {
            const size_t triangle = static_cast<size_t>(row) * TERRAIN_ROW_TRIANGLES;
            const int rows = std::min(TERRAIN_TANGENT_BLOCK_ROWS, end - row);
            // Every array is offset to the block's first triangle by its floats per triangle: 9
            // for positions, normals and tangents, 6 for texcoords and 3 for handedness.
            generateTangents(terrainBuffers.positions + POSITION_FLOATS * triangle,
                             terrainBuffers.normals + POSITION_FLOATS * triangle,
                             terrainBuffers.texcoords + TEXCOORD_FLOATS * triangle,
                             static_cast<int64_t>(rows) * TERRAIN_ROW_TRIANGLES,
                             terrainBuffers.tangents + POSITION_FLOATS * triangle,
                             terrainBuffers.handedness + HANDEDNESS_FLOATS * triangle, sumS.data(), sumT.data());
        }
    });
}

Model* createTerrainMesh()
{
    Model* model = new Model;
    std::strcpy(model->name, "terrain");
    model->textureSet = loadTextureSet("terrain");
    *model->animFlag = 0;
    model->hasList = 0;
    // The count is one window rather than all uploaded rows; drawTerrainWindow draws exactly that
    // many triangles per call.
    model->triangleCount = TERRAIN_WINDOW_TRIANGLES;
    createModelGlObjects(*model);
    // The reachable rows go to GL once, straight from the landscape arrays; the model keeps no
    // copy of its own, and its buffers count as up to date so no other draw replaces them.
    const float* arrays[MODEL_ATTRIBUTE_BONES] = {terrainBuffers.positions, terrainBuffers.normals,
                                                  terrainBuffers.texcoords, terrainBuffers.tangents,
                                                  terrainBuffers.handedness};
    // Without landscape arrays no rows are uploaded: the buffers get size 0 and drawTerrainWindow
    // returns early.
    terrainGpuRows = terrainBuffers.positions ? TERRAIN_GPU_ROWS : 0;
    const size_t vertices = static_cast<size_t>(terrainGpuRows) * TERRAIN_ROW_TRIANGLES * 3;
    glBindVertexArray(model->vao);
    for (int i = 0; i < MODEL_ATTRIBUTE_BONES; ++i) {
        glBindBuffer(GL_ARRAY_BUFFER, model->buffers[i]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices * MODEL_ATTRIBUTE_SIZES[i] * sizeof(float)),
                     arrays[i], GL_STATIC_DRAW);
        glVertexAttribPointer(i, MODEL_ATTRIBUTE_SIZES[i], GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray(i);
        model->uploadedVersion[i] = model->vertexDataVersion;
    }
    glBindVertexArray(0);
    debugLog("terrain faces %d\n", TERRAIN_WINDOW_TRIANGLES);
    return model;
}

void drawTerrainWindow(Model& model, int program, int row)
{
    // Nothing is drawn when fewer rows were uploaded than one window needs, or when the model has
    // no GL objects.
    if (terrainGpuRows < TERRAIN_WINDOW_ROWS || model.vao == 0)
        return;
    // Keeps the window inside the uploaded rows: the highest start row is terrainGpuRows -
    // TERRAIN_WINDOW_ROWS.
    row = std::clamp(row, 0, terrainGpuRows - TERRAIN_WINDOW_ROWS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Moving by 20 x row along y brings row `row` to y 0 before the fixed window shift. Example:
    // row 5's points at model y 100 land at y = -TERRAIN_WINDOW_SHIFT_XY.
    glTranslatef(-TERRAIN_WINDOW_SHIFT_XY, -TERRAIN_WINDOW_SHIFT_XY - terrainGrid * static_cast<float>(row),
                 -TERRAIN_WINDOW_SHIFT_Z);
    // Called with the window's translation already on the modelview stack.
    computeLightMatrices();
    glBindVertexArray(model.vao);
    uploadFogUniforms(beginShadowedSubmission(model, program, false));
    // Each row's triangles are contiguous in the buffers, so row r starts at vertex r x
    // TERRAIN_ROW_TRIANGLES x 3.
    const GLint first = row * TERRAIN_ROW_TRIANGLES * 3;
    glDrawArrays(GL_TRIANGLES, first, TERRAIN_WINDOW_TRIANGLES * 3);
    modelDrawStats.drawCalls++;
    endModelSubmission(true);
    glPopMatrix();
}

Model* createTailMesh(const char* name, int triangleCount)
{
    Model* model = new Model;
    // snprintf truncates a name longer than model->name instead of writing past it.
    std::snprintf(model->name, sizeof(model->name), "%s", name);
    model->textureSet = loadTextureSet(name);
    *model->animFlag = 0;
    model->hasList = 0;
    // The CPU vertex arrays that drawTails rewrites in full on each call.
    allocModelVertexArrays(*model, triangleCount);
    createModelGlObjects(*model);
    debugLog("tail faces %d\n", triangleCount);
    return model;
}

void initTails()
{
    for (int r = 0; r < TAIL_RIBBON_COUNT; ++r)
        tailModels[r] = createTailMesh(TAIL_RIBBON_NAMES[r], tailFaceCount);
    const size_t triangles = static_cast<size_t>(tailFaceCount);
    // The scratch arrays are zero-initialised by the trailing ().
    tailScratch.positions = new float[POSITION_FLOATS * triangles]();
    tailScratch.normals = new float[POSITION_FLOATS * triangles]();
    tailScratch.texcoords = new float[TEXCOORD_FLOATS * triangles]();
    allocTangentScratch(*tailModels[0]);
    for (int k = 0; k < TAIL_PIECE_COUNT; ++k) {
        tailPieceModels[k] = loadModel(TAIL_PIECE_FILES[k]);
        if (tailPieceModels[k])
            scaleModel(*tailPieceModels[k], 1.0f);
        uploadModelVertices(tailPieceModels[k]);
    }
}

// The ribbon's unit radial direction at angle step k: (0, 1, 0) turned about z.
static RotationVector tailRadial(int k)
{
    // rotateVectorByAngles works only through the shared globals rotationAngles, rotationInput and
    // rotationOutput. Both inputs are therefore set before the call, and the output is read right
    // after it.
    rotationAngles = RotationVector{0.0f, 0.0f, static_cast<float>(TAIL_ANGLE_STEP * k)};
    rotationInput = RotationVector{0.0f, 1.0f, 0.0f};
    rotateVectorByAngles();
    return rotationOutput;
}

static float tailTextureV(int segment)
{
    // Example: segment TAIL_SEGMENTS / 2 gives 0.45, any segment at or past TAIL_SEGMENTS gives
    // 0.9, and negative segments are held at 0.
    const float v = TAIL_TEXTURE_END * std::min(1.0f, static_cast<float>(segment) / static_cast<float>(TAIL_SEGMENTS));
    return v < 0.0f ? 0.0f : v;
}

void buildTailSections(float ax, float bx, float ay, float by, float az, float bz, float radius, int segment)
{
    // With drawTails' az = -20i - 5 and bz = -20i - 15, ringB = -20i - 25, which is exactly the
    // next segment's az, so consecutive segments meet.
    const float ringB = 2.0f * bz - az;  // one segment length beyond bz
    const float vA = tailTextureV(segment);
    const float vB = tailTextureV(segment + 1);
    // Quad k spans the tube from angle step k to step k + 1.
    for (int k = 0; k < TAIL_SECTION_QUADS; ++k) {
        const RotationVector n0 = tailRadial(k);
        const RotationVector n1 = tailRadial(k + 1);
        const float p1[3] = {ax + radius * n0.x, ay + radius * n0.y, az + radius * n0.z};
        const float p3[3] = {ax + radius * n1.x, ay + radius * n1.y, az + radius * n1.z};
        const float p2[3] = {bx + radius * n0.x, by + radius * n0.y, ringB + radius * n0.z};
        const float p4[3] = {bx + radius * n1.x, by + radius * n1.y, ringB + radius * n1.z};
        // Two triangles per quad, (p1, p2, p4) and (p1, p4, p3), with p1 and p3 on ring A and p2
        // and p4 on ring B.
        const float* corners[6] = {p1, p2, p4, p1, p4, p3};
        // Normals are the radial directions: they turn smoothly around the tube and stay constant
        // along it.
        const RotationVector* normals[6] = {&n0, &n0, &n1, &n0, &n1, &n1};
        // u is 0 on ring A and 1 on ring B, while v runs from vA to vB over the same span.
        const float us[6] = {0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f};
        const float vs[6] = {vA, vB, vB, vA, vB, vA};
        for (int v = 0; v < 6; ++v) {
            // Scratch vertex 6k + v, so a segment fills 6 x TAIL_SECTION_QUADS vertices.
            const size_t vertex = static_cast<size_t>(6 * k + v);
            std::memcpy(&tailScratch.positions[3 * vertex], corners[v], 3 * sizeof(float));
            tailScratch.normals[3 * vertex] = normals[v]->x;
            tailScratch.normals[3 * vertex + 1] = normals[v]->y;
            tailScratch.normals[3 * vertex + 2] = normals[v]->z;
            tailScratch.texcoords[2 * vertex] = us[v];
            tailScratch.texcoords[2 * vertex + 1] = vs[v];
        }
    }
}

// The scratch's segment into the ribbon at triangle first; tangents (1, 1, 1) and handedness 0
// until the tangent update replaces them.
static void copyTailSegment(Model& ribbon, int first)
{
    // Triangle `first` begins at vertex 3 x first. Positions take 3 floats per vertex, texcoords 2
    // and handedness 1.
    const size_t vertex = 3 * static_cast<size_t>(first);
    const size_t vertices = 3 * static_cast<size_t>(TAIL_SEGMENT_TRIANGLES);
    std::memcpy(&ribbon.positions[3 * vertex], tailScratch.positions, 3 * vertices * sizeof(float));
    std::memcpy(&ribbon.normals[3 * vertex], tailScratch.normals, 3 * vertices * sizeof(float));
    std::memcpy(&ribbon.texcoords[2 * vertex], tailScratch.texcoords, 2 * vertices * sizeof(float));
    std::fill(&ribbon.tangents[3 * vertex], &ribbon.tangents[3 * (vertex + vertices)], 1.0f);
    std::fill(&ribbon.handedness[vertex], &ribbon.handedness[vertex + vertices], 0.0f);
}

void drawTails(int row, float offset)
{
    if (!tailModels[0] || !tailModels[1] || !tailScratch.positions)
        return;
    const int centre = TERRAIN_CENTRE_COLUMN;
    for (int i = 0; i < TAIL_SEGMENTS; ++i) {
        // Segment i samples 128 - i rows ahead of `row`, so segments further back read lower rows;
        // lookups past the grid get edge heights.
        const float h0 = terrainHeightAt(row - i + 128, centre);
        const float h1 = terrainHeightAt(row - i + 127, centre);
        const float h2 = terrainHeightAt(row - i + 126, centre);
        const float a0 = tailHeightBase + 0.5f * h0;
        const float a1 = tailHeightBase + 0.5f * h1;
        const float a2 = tailHeightBase + 0.5f * h2;
        // Linear in the scroll offset: a0 - 10 at offset 0 and 2a0 - a1 - 10 at offset 20.
        // Example: h0 = 40 and h1 = 60 give a0 = 25 and a1 = 35; at offset 10, (750 - 350) / 20 -
        // 10 = 10.
        const float ay = (a0 * (offset + 20.0f) - offset * a1) / 20.0f - 10.0f;
        // Uses the row pair one step on, which equals segment i + 1's ay, so rings meet in height
        // as well as in z.
        const float by = (a1 * (offset + 20.0f) - offset * a2) / 20.0f - 10.0f;
        const float az = -20.0f * static_cast<float>(i) - 5.0f;
        const float bz = 20.0f * (static_cast<float>(-i) - 0.5f) - 5.0f;
        for (int r = 0; r < TAIL_RIBBON_COUNT; ++r) {
            // Both ribbons are built on the same centre line from the same heights; only the
            // radius differs.
            buildTailSections(0.0f, 0.0f, ay, by, az, bz, TAIL_RIBBON_RADII[r], i);
            copyTailSegment(*tailModels[r], TAIL_SEGMENT_TRIANGLES * i);
        }
    }
    for (Model* ribbon : tailModels) {
        // Each ribbon is marked as changed, then its tangents are recomputed, replacing the (1, 1,
        // 1) placeholders copyTailSegment wrote.
        markModelVertexDataChanged(*ribbon);
        updateModelTangents(*ribbon);
    }
    // Culling is off while the tubes draw, so their back faces are drawn too.
    glDisable(GL_CULL_FACE);
    drawModelVolumetric(*tailModels[0], 0);
    drawModelVolumetric(*tailModels[1], 0);
    // After the ribbons, blending is on with the usual alpha function, depth writes are on and
    // culling is back on; the draws that follow get this state.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}
