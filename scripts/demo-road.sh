# The overlay road of the demo (sourced by demo.sh, which defines `tool` and the prefix):
# create a form, record overlays at two resolutions, search at each and at a third, undo a
# failed recording; then the Form Settings dialog with a form added through Add Form.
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
echo "== Device overlays: a printer form number; a file the library made for a form is refused"
echo "   for printing on its own (names beginning with \"_\" are the library's, .KZC files excepted)"
tool devoverlay print number 12
tool devoverlay print file 'C:\forms\_Z300100.KZP' || true
echo
echo "== The form list now"
tool list
echo
echo "== The paper list a driver module gives (the stand-in sampledrv.dll, configured by drv1.ini)"
cp "$top/dist/bin/sampledrv.dll" "$KX_WINE_PREFIX/drive_c/forms/drv1.dll"
printf '[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\n[PrinterSpec3]\r\nModel=KX-3000\r\nPapers1=9,2100,2970,A4 210 x 297 mm;1,2159,2794,Letter 8.5 x 11 in\r\n' \
    >"$KX_WINE_PREFIX/drive_c/forms/drv1.ini"
tool papers 'C:\forms\drv1.dll' 3
tool papers 'C:\forms\drv1.dll' 4
echo
echo "== Form Settings, as a driver opens it before recording: formtool's scripted person takes the"
echo "   Add Form road (the dialogs run on wine's null display driver; at a desktop, leave out"
echo "   --add-form and choose yourself). The form is in the database at once."
tool dialog formsettings res=600 --driver 'C:\forms\drv1.dll' --add-form Letterhead --description 'Company letterhead'
tool list
echo
echo "== Edit Form, where forms are changed and deleted: the scripted person renames form 1 through"
echo "   Change Form, then deletes form 2 with its overlay data through Delete Form data"
tool show 1
tool dialog editform --driver 'C:\forms\drv1.dll' --form 1 --rename Invoices
tool show 1
tool dialog editform --driver 'C:\forms\drv1.dll' --form 2 --delete
tool list

# The print-time confirmation, told on the console by formtool: an overlay that fits, and one
# that does not (the question, answered No).
demo_confirmations() {
    echo
    echo "== The print-time confirmation before a job (form Invoices, renamed above): the overlay at"
    echo "   600 dpi fits, nothing is asked; on A3 nothing fits and the user is asked (formtool"
    echo "   answers No: the job goes on)"
    tool confirm Invoices res=600 --driver 'C:\forms\drv1.dll' || true
    tool confirm Invoices res=600 paper=a3 --driver 'C:\forms\drv1.dll' || true
}

# The printer road: printersim, a simulated printer on free loopback ports, holds a few stored
# forms; a private CUPS (its own socket under build/, no system service) gives wine's spooler
# the printers KXNetwork and KXLocal; the stand-in channel library kbapi.dll, copied with its
# configuration to C:\forms, reaches printersim over SNMP (network) or the job language (local).
simdir="$top/build/demo-printersim"
sim="$top/build/host/printersim"
sh tools/printersim/fixture.sh stop "$simdir" >/dev/null 2>&1 || true
echo
if sh tools/printersim/fixture.sh start "$simdir" "$sim" >"$top/build/demo-printersim.log" 2>&1 &&
    [ -s "$simdir/ports" ]; then
    trap 'sh "$top/tools/printersim/fixture.sh" stop "$simdir" >/dev/null 2>&1 || true' EXIT
    read -r _ snmp _ kjl _ jobport <"$simdir/ports"
    printf 'address 192.0.2.7\nform 3 1 7 Invoice\nnoFMI Blank\nform 5 2 9 Letter head\n' >"$simdir/state"
    cp "$top/dist/bin/kbapi.dll" "$KX_WINE_PREFIX/drive_c/forms/kbapi.dll"
    printf '[KXNetwork]\r\naddress=127.0.0.1\r\nsnmpPort=%s\r\n[KXLocal]\r\naddress=127.0.0.1\r\nkjlPort=%s\r\n' \
        "$snmp" "$kjl" >"$KX_WINE_PREFIX/drive_c/forms/kbapi.ini"
    export CUPS_SERVER="$simdir/cups/cups.sock"
    kb='C:\forms\kbapi.dll'
    echo "== The printer's storage (printersim: SNMP on port $snmp, job language on port $kjl)"
    echo "   stored: Invoice (number 3, front), Blank (no FMI record), Letter head (number 5, back)"
    if [ -S "$CUPS_SERVER" ]; then
        echo
        echo "== A network printer: the port name tells nothing in wine (CUPS:KXNetwork), the channel probe"
        echo "   finds the SNMP channel, and the printer's own address is read by SNMP"
        tool printer-resolve KXNetwork "$kb" || true
        tool printer-forms KXNetwork "$kb" || true
        tool printer-number KXNetwork 5 "$kb" || true
        echo
        echo "== A local printer: only the job-language channel; the list comes from \"@KJL SDC FORMLIST\""
        tool printer-resolve KXLocal "$kb" || true
        tool printer-forms KXLocal "$kb" || true
        tool printer-number KXLocal 3 "$kb" || true
        tool printer-number KXLocal 4 "$kb" || true
        echo
        echo "== The storage jobs: printed through wine's spooler to the CUPS queue, whose device is"
        echo "   printersim's raw job port ($jobport); the printer carries each job out on its storage"
        cp "$top/dist/bin/sampledrv.dll" "$KX_WINE_PREFIX/drive_c/forms/drv2.dll"
        printf '[Driver]\r\nSpecIds=3\r\nCapabilities=1,2\r\nRegisterJob=1\r\n[PrinterSpec3]\r\nPapers1=9,2100,2970,A4 210 x 297 mm\r\nResolutions=300,600,1200,150\r\n' \
            >"$KX_WINE_PREFIX/drive_c/forms/drv2.ini"
        tool storage-regdata Invoices 'C:\forms\drv2.dll' --specid 3 --code 183 --number 3 || true
        tool storage-sample KXLocal Invoice 'C:\forms\drv2.dll' --specid 3 --mode 0 --yes || true
        tool storage-list KXLocal --yes || true
        tool storage-delete KXNetwork Invoice || true
        echo
        echo "== The storage dialogs, with a scripted person: Register to Storage registers a form"
        echo "   through the driver's callback (storage numbers from the printer's list), Delete from"
        echo "   Storage deletes one by name"
        tool dialog register KXLocal --driver 'C:\forms\drv2.dll' --library "$kb" --register Invoices || true
        tool dialog remove KXLocal --driver 'C:\forms\drv2.dll' --library "$kb" --delete "Invoices" || true
        for i in $(seq 300); do
            [ "$(wc -l <"$simdir/jobs" 2>/dev/null || echo 0)" -ge 5 ] && break
            sleep 0.1
        done
        echo
        printf '$ printersim --jobs\n'
        "$sim" --state "$simdir/state" --journal "$simdir/jobs" --jobs
        tool printer-forms KXLocal "$kb" || true
        echo
        echo "== The printer's web preview of a stored form (a network printer): the name percent-encoded"
        tool preview-url KXNetwork "Letter head" --library "$kb" || true
        tool preview-url KXLocal "Letter head" --library "$kb" || true
        demo_confirmations
        echo
        echo "   On the network printer (call code 131) a form that does not fit shows the comparison"
        echo "   dialog \"Cannot find the overlay data\" with the settings that differ:"
        tool confirm Invoices res=600 paper=a3 orient=landscape --code 131 --printer KXNetwork \
            --channel 'C:\forms\kbapi.dll' --driver 'C:\forms\drv1.dll' || true
    else
        echo "== (cupsd is not installed: wine's spooler knows no printer, the printer road is skipped)"
        demo_confirmations
    fi
    sh tools/printersim/fixture.sh stop "$simdir" >/dev/null 2>&1 || true
    trap - EXIT
else
    echo "== (printersim is not built: the printer road is skipped)"
fi
