#!/bin/sh
# An artist's edit in GIMP, in batch mode: the image at $1 opened, turned
# into RGB, a 16 x 16 square at its top-left painted in the colour $2
# ("R G B"), and saved over itself as a PNG.
set -e
image="$1"
colour="${2:-255 0 0}"
exec gimp -i -d -f -b "
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$image\" \"$image\")))
       (layer (car (gimp-image-get-active-layer image))))
  (if (not (= (car (gimp-image-base-type image)) RGB)) (gimp-image-convert-rgb image))
  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 0 0 16 16)
  (gimp-context-set-foreground '($colour))
  (gimp-drawable-edit-fill layer FILL-FOREGROUND)
  (gimp-selection-none image)
  (file-png-save-defaults RUN-NONINTERACTIVE image layer \"$image\" \"$image\")
  (gimp-image-delete image))" -b '(gimp-quit 0)'
