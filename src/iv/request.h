// The transfer file as the viewer sees it: the request it reads at start-up and the
// two-line reply it leaves when it ends.
#pragma once

#include <string>
#include <vector>

namespace iv {

struct Request {
  int typeCode = 0;      // 1 BIF ... 5 TIF; 0 in a slide show
  int slideCount = 0;    // 1..256 in a slide show, else 0
  std::string fileName;  // line 2
  std::string basePath;  // line 3: default base path for saving and printing to a file
  int VRam1024 = 0, ImageRestore = 0, ImageCsrRes = 0, ImageLPT = 0, ImageDPI = 0,
      ImageSize = 0, ImageRow = 0, ImageColumn = 0, ImagePrtMode = 0, ImageBorder = 0,
      TextColor = 0, Border = 0, Shadow = 0, BorderColor = 0, HMBarColor = 0,
      HiLiteColor = 0, LBBorder = 0, LBBorderColor = 0, LBTextColor = 0, HelpBorder = 0,
      HelpBorderColor = 0, HelpTextColor = 0, MouseFg = 0, MouseBg = 0, MouseSen = 0,
      MouseLBSSHalf = 0;
  std::string fileSizeText;  // line 30
  std::string imageDir;      // line 31: prefix of every image file name
  int Disable32K = 0, SlideShowPause = 0, BeepSound = 0;
  std::vector<std::string> slides;  // "2 name.gif" per image
};

// Decimal as the viewer reads numbers: leading blanks, an optional sign, the digits up
// to the first other character; 0 without digits.
int ReadNumber(const std::string& text);

// Parses the request's text (lines ended by CR LF or LF). 0, or -102 when line 35
// holds no character 255.
int ParseRequest(const std::string& text, Request* out);
// Reads the file named by the DOS path: 0, or -102 when it cannot be opened or is
// incomplete.
int ReadRequest(const std::string& dosPath, Request* out);

// The directory part of a base path: up to and including the last backslash, else the
// last ":", else empty.
std::string DirectoryPart(const std::string& basePath);
std::string ReplyText(int exitCode, const std::string& directory);
// Replaces the file with the reply; nothing when it cannot be opened.
void WriteReply(const std::string& dosPath, int exitCode, const std::string& directory);

}  // namespace iv
