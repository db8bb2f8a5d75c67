/*
 * Turns the viewer's current region into a picture on the screen: a mode is chosen from the
 * region's size and the adapter, set, then filled and presented. ChooseMode only computes;
 * ShowImage acts on its answer, and ShowImageOrEnd adds the retry without fitting and the error
 * screen. The viewer holds the shared state: is24 and hiColor together decide whether the three
 * planes or the indexed work image is drawn, and fit decides between placing and stretching.
 * Drawing must follow the mode set, because rows are clipped against the height of the mode in
 * force.
 */
#include "iv/show_image.h"

#include <vector>

#include "iv/viewer_screen.h"
#include "imaging/resize.h"
#include "platform/bios/bios_clock.h"

namespace iv {
namespace {

// A side larger than the screen starts at 0, so its far end is cut off: 500 on 640 gives 70, 1000
// on 800 gives 0.
int Centre(int screen, int side) { return side <= screen ? (screen - side) / 2 : 0; }

// The 256-colour mode of a size row for the adapter; 0 for "0x13 at 0,0".
int RowMode(int row, const vga::Adapter& a) {
  static const int kVesa[3] = {0x101, 0x103, 0x105};
  // Indexed by chipFamily, so the first entry is only filler; the columns are the size rows of
  // ChooseMode. Some numbers repeat within a family, so a mode number alone does not tell the
  // size.
  static const int kChip[7][3] = {
      {0, 0, 0},          {0x2E, 0x30, 0x38}, {0x62, 0x63, 0x64}, {0x5F, 0x5F, 0x5F},
      {0x67, 0x69, 0x69}, {0x5D, 0x5E, 0x62}, {0x2E, 0x30, 0x38}};
  if (a.vesa) return kVesa[row];
  if (a.chipFamily >= 1 && a.chipFamily <= 6) {
    return kChip[a.chipFamily][row];
  }
  return 0;
}

// Every mode set: the mode must take, then page 0 and a pause for the monitor.
int SetVideoMode(Viewer& v, const ModeChoice& m) {
  if (m.sierraCall) v.display->SelectSierraHiColor();
  if (!v.display->SetMode(m.mode, m.screenWidth, m.screenHeight, m.hiColor)) return -13;
  bios::SleepMicroseconds(200000);
  return 0;
}

// Only the bottom is clipped here. A row is passed at its full width even when wider than the
// screen, so PutRow8 has to cope with the excess.
void DrawRegion(vga::Display& d, const imaging::ImageRecord& img, int x, int y) {
  const imaging::ImageArea& a = img.area;
  for (int row = a.top; row <= a.bottom && y + row - a.top < d.Height(); ++row)
    d.PutRow8(x, y + row - a.top, img.Row(row) + a.left, a.right - a.left + 1);
}

void DrawPlanes(vga::Display& d, const imaging::RgbImage& p, int x, int y) {
  // The red plane's area serves all three planes, so their areas must agree.
  const imaging::ImageArea& a = p.red.area;
  for (int row = a.top; row <= a.bottom && y + row - a.top < d.Height(); ++row)
    d.PutRowRgb(x, y + row - a.top, p.red.Row(row) + a.left, p.green.Row(row) + a.left,
                p.blue.Row(row) + a.left, a.right - a.left + 1);
}

}  // namespace

ModeChoice ChooseMode(int w, int h, const vga::Adapter& adapter, int vram1024, int hiColorKind) {
  ModeChoice m;
  if (hiColorKind == 2) {
    m.mode = 0x72, m.hiColor = true, m.screenWidth = 640, m.screenHeight = 480;
  } else if (hiColorKind == 1) {
    m.mode = 0x2E, m.hiColor = true, m.sierraCall = true;
    const bool fits = w <= 640 && h <= 480;
    m.screenWidth = fits ? 640 : 800, m.screenHeight = fits ? 480 : 600;
  }
  if (m.hiColor) {
    m.x = Centre(m.screenWidth, w), m.y = Centre(m.screenHeight, h);
    return m;
  }
  int row;
  // Small regions keep the defaults of ModeChoice, 0x13 at 320x200, on every adapter: 300x150
  // lands at 10,25.
  if (w <= 320 && h <= 200) {
    m.x = (320 - w) / 2, m.y = (200 - h) / 2;
    return m;
  }
  // Without the 1024 mode, whatever exceeds 640x480 gets 800x600 and may be cut: 1000x700 takes
  // row 1, but row 2 when vram1024 is set.
  if (w <= 640 && h <= 480) row = 0;
  else if ((w <= 800 && h <= 600) || vram1024 == 0) row = 1;
  else row = 2;
  static const int kSizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
  const int mode = RowMode(row, adapter);
  if (mode == 0) return m;  // plain VGA: 0x13 at the top-left corner, the user pans
  m.mode = mode, m.screenWidth = kSizes[row][0], m.screenHeight = kSizes[row][1];
  m.x = Centre(m.screenWidth, w), m.y = Centre(m.screenHeight, h);
  return m;
}

int ShowImage(Viewer& v) {
  if (v.pointerShown) {
    v.console->HidePointer();
    v.pointerShown = false;
  }
  v.console->ShowCursor(false);
  const imaging::ImageArea a = v.Area();
  const bool direct = v.is24 == 1 && v.hiColor != 0;
  const ModeChoice m = ChooseMode(a.Width(), a.Height(), v.display->Hardware(), v.req.VRam1024,
                                  direct ? v.hiColor : 0);
  v.screenWidth = m.screenWidth, v.screenHeight = m.screenHeight;
  if (int rc = SetVideoMode(v, m)) return rc;
  vga::Display& d = *v.display;
  if (direct) {
    if (!v.fit) {
      DrawPlanes(d, v.planes, m.x, m.y);
    } else {
      imaging::RgbImage screen;
      // A failure here comes after the mode set, so the caller is left in graphics mode.
      if (int rc = imaging::AllocateRgbImage(screen, m.screenWidth, m.screenHeight)) return rc;
      imaging::ResizeRgbImage(v.planes, screen);
      DrawPlanes(d, screen, 0, 0);
      imaging::FreeRgbImage(screen);
    }
  } else {
    d.LoadPalette(v.work.palette.data());
    if (!v.fit) {
      DrawRegion(d, v.work, m.x, m.y);
    } else if (m.mode == 0x13) {
      // Stretched while drawing: no screen-sized copy in the smallest mode.
      for (int y = 0; y < 200; ++y) {
        std::vector<uint8_t> row(320);
        // Both sides scale independently, without keeping the proportions. As y stays below 200,
        // the quotient stays below the height: with 40 rows, y = 199 gives 39, the last one.
        const int sy = a.top + static_cast<int>(static_cast<long>(y) * a.Height() / 200);
        for (int x = 0; x < 320; ++x)
          row[x] = v.work.At(a.left + static_cast<int>(static_cast<long>(x) * a.Width() / 320), sy);
        d.PutRow8(0, y, row.data(), 320);
      }
    } else {
      imaging::ImageRecord screen;
      if (int rc = imaging::AllocateImage(screen, m.screenWidth, m.screenHeight)) return rc;
      imaging::ResizeImage(v.work, screen);
      DrawRegion(d, screen, 0, 0);
      imaging::FreeImage(screen);
    }
  }
  d.Present();
  return 0;
}

int ShowImageOrEnd(Viewer& v) {
  int rc = ShowImage(v);
  // The second attempt needs no screen-sized buffer, since unfitted drawing reads the image
  // directly. The flag stays cleared for later calls.
  if (rc == -14 && v.fit) {
    v.fit = false;
    rc = ShowImage(v);
  }
  if (rc == 0) return kKeepGoing;
  StandardTextScreen(v);
  ShowError(v, rc);
  return rc;
}

std::string AdapterName(const Viewer& v) {
  const vga::Adapter& a = v.display->Hardware();
  if (v.is24 == 1 && v.hiColor != 0)
    return std::string("32,768 colors") + (v.hiColor == 1 ? ", Tseng/Sierra" : ", ATI");
  std::string chip;
  if (a.vesa) chip = ", VESA";
  else switch (a.chipFamily) {
      case 1: chip = ", Tseng 3000"; break;
      case 2: chip = ", ATI"; break;
      case 3: chip = ", Paradise"; break;
      case 4: chip = ", Video Seven"; break;
      case 5: chip = a.chipVariant == 4 ? ", Trident 8900" : ", Trident 8800"; break;
      case 6: chip = ", Tseng 4000"; break;
      default: chip = ", VGA"; break;
    }
  return "256 colors" + chip;
}

// The same condition as direct in ShowImage; the two must change together for the text to match
// what is drawn.
std::string ProcessingModeName(const Viewer& v) {
  return v.is24 == 1 && v.hiColor != 0 ? "RGB" : "Palette";
}

}  // namespace iv
