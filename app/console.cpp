/*
 * Keeps a fixed character grid for the overlay console and draws it as textured quads. Characters
 * gather in a pending line. A line feed or an overfull line scrolls every row up one and copies
 * the pending characters into the cleared bottom row. drawConsole reads only the grid, so pending
 * text shows once it is committed. clearConsole zeroes both buffers, and zeroed cells draw like
 * blanks.
 */
#include "app/console.h"

#include "core/screen_frame.h"  // SCREEN_HEIGHT
#include "platform/gl_api.h"  // immediate-mode quads
#include "render/overlay.h"  // beginBlendedScreenQuads

#include <cstdlib>
#include <cstring>
#include <ctime>

char consoleGrid[CONSOLE_ROWS][CONSOLE_COLUMNS] = {};
char consoleLine[CONSOLE_LINE_LIMIT + 2] = {};
int consoleLineLength = 0;
unsigned int consoleFontTexture = 0;

static constexpr int BOTTOM_ROW = CONSOLE_ROWS - 1;

void consoleScroll()
{
    // Rows 1 to 66 move onto rows 0 to 65. The ranges overlap, hence memmove, and row 0's old text
    // is dropped.
    std::memmove(consoleGrid[0], consoleGrid[1], sizeof consoleGrid - sizeof consoleGrid[0]);
    std::memset(consoleGrid[BOTTOM_ROW], ' ', sizeof consoleGrid[BOTTOM_ROW]);
}

void consoleNewLine()
{
    consoleScroll();
    // Only the first consoleLineLength characters are copied; the rest of the row keeps the blanks
    // consoleScroll just wrote.
    std::memcpy(consoleGrid[BOTTOM_ROW], consoleLine, static_cast<size_t>(consoleLineLength));
    consoleLineLength = 0;
}

void consolePutChar(char ch)
{
    if (ch == '\n') {
        consoleNewLine();
        return;
    }
    consoleLine[consoleLineLength++] = ch;
    // The check follows the write, so the 119th character still goes in at index 118. It then
    // commits a 119-character row, which leaves the grid's last column blank.
    if (consoleLineLength > CONSOLE_LINE_LIMIT)
        consoleNewLine();
}

void consolePrint(const char* text)
{
    for (; *text; ++text)
        consolePutChar(*text);
}

void consoleAdvance()
{
    // A blank, not whatever an earlier, longer line left in this cell.
    consoleLine[consoleLineLength++] = ' ';
    if (consoleLineLength > CONSOLE_LINE_LIMIT)
        consoleNewLine();
}

char* timestampString()
{
    std::time_t now = std::time(nullptr);
    char buffer[64] = {};
    if (const char* text = std::ctime(&now))
        std::strncpy(buffer, text, sizeof buffer - 1);
    // Cuts ctime's trailing line break. If ctime fails, the buffer stays empty and an empty copy
    // is returned.
    buffer[std::strcspn(buffer, "\n")] = '\0';
    char* copy = static_cast<char*>(std::malloc(std::strlen(buffer) + 1));
    if (copy)
        std::strcpy(copy, buffer);
    // Null when malloc fails.
    return copy;
}

void clearConsole()
{
    std::memset(consoleGrid, 0, sizeof consoleGrid);
    std::memset(consoleLine, 0, sizeof consoleLine);
    consoleLineLength = 0;
    consoleVisible = 0;
}

void drawConsole()
{
    if (!consoleVisible)
        return;
    // Program 0 selects the fixed-function pipeline, so the glColor4f and the bound texture below
    // take effect.
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, consoleFontTexture);
    beginBlendedScreenQuads();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    const float glyphWidth = 1.0f / static_cast<float>(CONSOLE_GLYPH_COUNT);
    glBegin(GL_QUADS);
    for (int r = 0; r < CONSOLE_ROWS; ++r) {
        // Row r spans the cell above the line 16r pixels under the top edge: row 0 lies just
        // above the frame, and the bottom row 24 pixels over its lower edge.
        const float bottom = static_cast<float>(SCREEN_HEIGHT - CONSOLE_CELL_PIXELS * r);
        const float top = bottom + static_cast<float>(CONSOLE_CELL_PIXELS);
        for (int c = 0; c < CONSOLE_COLUMNS; ++c) {
            const unsigned char ch = static_cast<unsigned char>(consoleGrid[r][c]);
            // Blank cells and zeroed cells, as clearConsole leaves them, emit no quad.
            if (ch == ' ' || ch == '\0')
                continue;
            const float left = static_cast<float>(CONSOLE_CELL_PIXELS * c);
            const float right = left + static_cast<float>(CONSOLE_CELL_PIXELS);
            // The strip is split into 96 equal columns: 'A' (65) takes column 33, with u running
            // from 33/96 to 34/96.
            const float u0 = static_cast<float>(ch - CONSOLE_FIRST_GLYPH) * glyphWidth;
            const float u1 = u0 + glyphWidth;
            glNormal3f(1.0f, 1.0f, 1.0f);
            // v is 1 at the top of the cell and 0 at its bottom, so each glyph stands upright in
            // the y-up frame.
            glTexCoord2f(u0, 1.0f);
            glVertex2f(left, top);
            glNormal3f(1.0f, 1.0f, 1.0f);
            glTexCoord2f(u0, 0.0f);
            glVertex2f(left, bottom);
            glNormal3f(1.0f, 1.0f, 1.0f);
            glTexCoord2f(u1, 0.0f);
            glVertex2f(right, bottom);
            glNormal3f(1.0f, 1.0f, 1.0f);
            glTexCoord2f(u1, 1.0f);
            glVertex2f(right, top);
        }
    }
    glEnd();

    endScreenQuads();
}
