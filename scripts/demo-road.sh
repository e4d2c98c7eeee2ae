# The overlay road of the demo (sourced by demo.sh, which defines `tool` and the prefix):
# create a form, record overlays at two resolutions, search at each and at a third, undo a
# failed recording.
mkdir -p "$KX_WINE_PREFIX/drive_c/forms"
page="$top/build/demo-page.bin"
printf '\033E demo page data \033E' >"$page"
winpage="Z:$(echo "$page" | sed 's|/|\\|g')"

echo
echo "== Recording under a form name that is not registered yet makes the form"
tool devoverlay record form Invoice 'dir=C:\forms' 'desc=Monthly invoice'
echo
echo "== Record overlays at 600 and 300 dpi (the page file is appended to the file chosen)"
tool record Invoice "$winpage" res=600 text=demo-driver
tool record Invoice "$winpage" res=300
echo
echo "== Search at each resolution, and at 1200 dpi, which falls back to the last of the graphic mode"
tool search Invoice res=600
tool search Invoice res=300
tool search Invoice res=1200
echo
echo "== Another paper is refused: all overlays of one form share its paper and orientation"
tool record Invoice "$winpage" res=1200 paper=a3 || true
echo
echo "== A recording at 1200 dpi fails in the driver: undo it"
tool record Invoice "$winpage" res=1200
tool undo Invoice 'C:\forms\_Z300102.KZP'
tool search Invoice res=1200
echo
echo "== Page colour and preview"
tool pagecolour Invoice set res=600
tool pagecolour Invoice get res=600
tool preview Invoice
echo
echo "== Device overlays: a printer form number, and a file for printing"
tool devoverlay print number 12
tool devoverlay print file 'C:\forms\_Z300100.KZP' || true
echo
echo "== The form list now"
tool list
echo
echo "== The paper list a driver module gives (the stand-in sampledrv.dll, configured by drv1.ini)"
cp "$top/dist/bin/sampledrv.dll" "$KX_WINE_PREFIX/drive_c/forms/drv1.dll"
printf '[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n[Spec3]\r\nModel=KX-3000\r\nPapers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter 8.5 x 11 in\r\n' \
    >"$KX_WINE_PREFIX/drive_c/forms/drv1.ini"
tool papers 'C:\forms\drv1.dll' 3
tool papers 'C:\forms\drv1.dll' 4
