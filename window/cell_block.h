// SPDX-License-Identifier: MIT
// The two objects that hold screen cells: CellBlock, a rectangle with an optional buffer of its
// cells, and OffscreenBuffer, an off-screen cell array of the whole screen into which every
// direct write can be redirected. Rectangles are 1-based screen columns and rows, inclusive;
// buffers hold the cells row after row from the top, each cell character then attribute.
// Every copy goes through the screen layer's bounded cell arrays, so no rectangle, however
// wrong, reads or writes outside a buffer.
#pragma once

#include <cstdint>

#include "screen/objects.h"
#include "screen/screen.h"

namespace window {

class WindowLayer;

// The paragraph tag of every off-screen cell array: not a text segment of video memory, so
// writes into it never wait for the display's retrace.
constexpr uint16_t kOffscreenSegment = 0x9000;

class CellBlock : public screen::BaseObject {
 public:
  explicit CellBlock(screen::Screen& screen) : BaseObject(screen) {}

  // With a buffer of its own: fails with 8100 unless all four are at least 1, x2 >= x1 and
  // y2 >= y1, and with 8 when the heap cannot hold the buffer.
  bool Init(WindowLayer& layer, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
  // With the caller's buffer (which may be null), which it never frees; the same check.
  bool Init(WindowLayer& layer, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t* cells);

  // Slot 0: frees the buffer when it owns it; the block becomes the empty (1, 1, 1, 1) without
  // a buffer.
  void Destroy(bool release) override;

  // Copies the rectangle's cells from the write cell array into the buffer, and back; nothing
  // without a buffer. The mouse pointer is hidden meanwhile.
  void SaveCells();
  void RestoreCells();
  uint16_t TakeStatus();

  // A new rectangle; the buffer is replaced by a fresh one when its size changes (the cells
  // are not kept). No memory: status 8 and no buffer.
  void SetRectFresh(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
  // A new rectangle keeping the cells: when the size changes, the top-left part of the old
  // cells stays in the top-left corner of a new buffer, and cells that were not there are
  // (fill, attribute). No memory: status 8 and no buffer.
  void SetRectKeeping(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2, uint8_t fill,
                      uint8_t attribute);

  // The size of the buffer for the rectangle, in bytes.
  uint32_t RectBytes() const { return RectBytes(rectX1, rectY1, rectX2, rectY2); }
  static uint32_t RectBytes(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);

  uint8_t rectX1 = 1;
  uint8_t rectY1 = 1;
  uint8_t rectX2 = 1;
  uint8_t rectY2 = 1;
  bool hasCells = false;
  bool ownsBuffer = false;
  uint8_t* buffer = nullptr;
  uint16_t status = 0;

 private:
  // The construction up to the buffer: the rectangle checked and stored.
  bool InitRect(WindowLayer& layer, uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
  void ReleaseBuffer();
  // A fresh owned buffer of bytes; false (and no buffer) when the heap cannot give it.
  bool AllocateBuffer(uint32_t bytes);
  void CopyCells(bool toBuffer);

  WindowLayer* layer_ = nullptr;
  uint32_t bufferBytes_ = 0;  // the size of the buffer held (the rectangle's for a given one)
};

class OffscreenBuffer : public screen::BaseObject {
 public:
  explicit OffscreenBuffer(screen::Screen& screen) : BaseObject(screen) {}

  // A cell array of columns x rows, every cell (ScrollFillChar, TextAttribute). Fails with 8100
  // when it would hold no cells or more than 65506 bytes, with 8 without memory. The heap
  // block is 15 bytes larger than the cells, as the DOS original aligned it to a paragraph.
  bool Init(WindowLayer& layer, uint16_t columns, uint16_t rows);

  // Slot 0: ends a redirection still in force, frees the block; 0 columns and rows again.
  void Destroy(bool release) override;

  // Every direct write lands in the buffer from now on / again on what it did before.
  void Redirect();
  void EndRedirect();
  // Copies the whole screen (ScreenColumns x ScreenRows of the write cell array in force) into
  // the buffer, or the buffer onto it, row by row with the mouse pointer hidden.
  void CopyScreenIn();
  void CopyScreenOut();

  // The buffer as a cell array (empty before Init).
  screen::CellArray Cells() const;
  bool IsRedirecting() const;

  uint16_t vsColumns = 0;
  uint16_t vsRows = 0;
  uint16_t vsSegment = 0;
  uint16_t vsBytes = 0;
  uint8_t* vsBlock = nullptr;
  bool vsOwnsBlock = false;
  screen::CellArray savedWriteSegment;
  uint16_t savedWriteColumns = 0;
  uint16_t savedWriteRows = 0;

 private:
  void CopyScreen(bool in);

  WindowLayer* layer_ = nullptr;
  bool redirecting_ = false;
};

}  // namespace window
