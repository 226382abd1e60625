#!/usr/bin/env bash
# Draws the setup programs' skin images into res/ (run by hand after changing a look; the PNGs
# are committed). Needs ImageMagick 6 and the DejaVu fonts.
#   build/make_skin_images.sh [RES_DIR]
set -euo pipefail
res=$(realpath "${1:-$(dirname "$0")/../res}")
form=$res/form; pub=$res/public
mkdir -p "$form" "$pub/button" "$pub/checkbox" "$pub/edit" "$pub/bk" "$pub/caption" "$pub/vsrcollbar"
blue='#5092e1'; deep='#2f6fc4'; teal='#21c7a6'
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
light=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# Banner: a deep-blue to teal sweep with soft rings and the word mark.
convert -size 480x200 gradient:"$deep"-"$blue" -rotate 0 \
  \( -size 480x200 xc:none -fill 'rgba(255,255,255,0.07)' -draw 'circle 410,40 410,190' \
     -fill 'rgba(255,255,255,0.06)' -draw 'circle 60,200 60,100' \
     -fill 'rgba(33,199,166,0.35)' -draw 'circle 440,190 440,250' \) -composite \
  \( -size 88x88 xc:none -fill white -draw 'roundrectangle 0,0 87,87 22,22' \
     -fill "$blue" -draw 'roundrectangle 18,22 70,58 10,10' -draw 'polygon 28,56 28,72 44,58' \
     -fill white -draw 'circle 32,40 32,44' -draw 'circle 44,40 44,44' -draw 'circle 56,40 56,44' \) \
  -geometry +196+28 -composite \
  -font "$font" -pointsize 30 -fill white -gravity north -annotate +0+128 'Tessaly' \
  -font "$light" -pointsize 13 -fill 'rgba(255,255,255,0.85)' -annotate +0+166 'Customer service desktop  ·  v1.4.1' \
  -quality 92 "$form/pic.jpg"

# Install button 290x40: normal, hovered, pressed, disabled.
button() { # file fill text-colour
  convert -size 290x40 xc:none -fill "$2" -draw 'roundrectangle 0,0 289,39 20,20' "$1"; }
button "$form/btn_installation_normal.png" "$blue"
button "$form/btn_installation_hovered.png" '#63a2ea'
button "$form/btn_installation_pressed.png" "$deep"
button "$form/btn_installation_disabled.png" '#b9cde6'

# Folder button 40x32.
folder() { # file frame-colour
  convert -size 40x32 xc:none -fill "$2" -draw 'roundrectangle 0,0 39,31 4,4' \
    -fill white -draw 'roundrectangle 10,9 20,13 1,1' -draw 'roundrectangle 10,11 30,24 2,2' \
    -fill "$2" -draw 'rectangle 12,14 28,22' -fill white -draw 'rectangle 12,14 28,15' "$1"; }
folder "$form/btn_path_normal.png" "$blue"
folder "$form/btn_path_hovered.png" '#63a2ea'
folder "$form/btn_path_pressed.png" "$deep"

# Path toggle 40x40: a chevron pointing down (closed) or up (open).
chevron() { # file colour points
  convert -size 40x40 xc:none -fill 'rgba(255,255,255,0.18)' -draw 'circle 20,20 20,35' \
    -stroke "$2" -strokewidth 3 -fill none -draw "polyline $3" "$1"; }
for s in normal:white hovered:'#e8f1fc' pressed:'#cfe0f6'; do
  chevron "$form/btn_down_${s%%:*}.png" "${s#*:}" '13,17 20,24 27,17'
  chevron "$form/btn_up_${s%%:*}.png" "${s#*:}" '13,23 20,16 27,23'
done

# Path panel background and progress bar.
convert -size 480x130 gradient:'#f4f8fd'-'#ffffff' "$form/bk_down.png"
convert -size 8x3 xc:'#e3eaf3' "$form/bg.png"
convert -size 8x3 gradient:"$blue"-"$teal" -rotate 90 -resize 8x3\! "$form/fg.png"

# Message-box icons 22x22.
icon() { # file colour glyph
  convert -size 22x22 xc:none -fill "$2" -draw 'circle 11,11 11,1' \
    -font "$font" -pointsize 15 -fill white -gravity center -annotate +0+0 "$3" "$1"; }
icon "$form/question.png" "$blue" '?'
icon "$form/infor.png" "$blue" 'i'
icon "$form/warning.png" '#f5a623' '!'
icon "$form/error.png" '#eb6965' '×'
icon "$form/ok.png" "$teal" '✓'

# Shared buttons 80x30: green (main) and white (secondary).
for s in normal:"$blue" hovered:'#63a2ea' pushed:"$deep"; do
  convert -size 80x30 xc:none -fill "${s#*:}" -draw 'roundrectangle 0,0 79,29 4,4' \
    "$pub/button/btn_global_green_80x30_${s%%:*}.png"
done
for s in normal:white hovered:'#f2f6fb' pushed:'#e3eaf3'; do
  convert -size 80x30 xc:none -fill "${s#*:}" -stroke '#c9d3de' -draw 'roundrectangle 0,0 79,29 4,4' \
    "$pub/button/btn_global_white_80x30_${s%%:*}.png"
done

# Caption buttons 34x34: white glyphs on the banner, grey ones on light windows.
capbtn() { # file background glyph-colour kind
  local draw='line 12,12 22,22 line 22,12 12,22'
  [ "$4" = min ] && draw='line 12,17 22,17'
  convert -size 34x34 xc:"$2" -stroke "$3" -strokewidth 1.6 -draw "$draw" "$1"; }
capbtn "$pub/button/btn_wnd_white_close_normal.png" none white close
capbtn "$pub/button/btn_wnd_white_close_hovered.png" '#eb6965' white close
capbtn "$pub/button/btn_wnd_white_close_pushed.png" '#c95553' white close
capbtn "$pub/button/btn_wnd_white_min_normal.png" none white min
capbtn "$pub/button/btn_wnd_white_min_hovered.png" 'rgba(255,255,255,0.2)' white min
capbtn "$pub/button/btn_wnd_white_min_pushed.png" 'rgba(255,255,255,0.3)' white min
capbtn "$pub/button/btn_wnd_gray_close_normal.png" none '#8e99a6' close
capbtn "$pub/button/btn_wnd_gray_close_hovered.png" '#eb6965' white close
capbtn "$pub/button/btn_wnd_gray_close_pushed.png" '#c95553' white close

# Check boxes 16x16.
convert -size 16x16 xc:none -fill white -stroke '#b8c4d1' -draw 'roundrectangle 0,0 15,15 3,3' "$pub/checkbox/check_no.png"
convert -size 16x16 xc:none -fill "$blue" -draw 'roundrectangle 0,0 15,15 3,3' \
  -stroke white -strokewidth 2 -fill none -draw 'polyline 4,8 7,11 12,5' "$pub/checkbox/check_yes.png"

# Edit frame (nine-grid, corner 10) and the caption strip of light windows.
convert -size 40x40 xc:none -fill white -stroke '#d5dde7' -draw 'roundrectangle 0,0 39,39 4,4' "$pub/edit/edit0.png"
convert -size 8x34 xc:'#f6f8fb' "$pub/caption/caption_public.png"

# Thin scroll bar for the licence text.
convert -size 14x40 xc:none -fill '#c9d3de' -draw 'roundrectangle 4,0 9,39 3,3' "$pub/vsrcollbar/thumb_normal.png"
convert -size 14x40 xc:none -fill '#a9b6c4' -draw 'roundrectangle 4,0 9,39 3,3' "$pub/vsrcollbar/thumb_hovered.png"
