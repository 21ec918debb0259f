// What the tests reach in the page (page/main.js sets the hooks), and the names the tests
// give the page's globals in their own scripts there.
interface Window {
  brickyard: any;
  brickyardStatus: any;
  brickyardPictures: any;
  brickyardNameRule: (names: Uint8Array[]) => Promise<{keyword: string; earlier: number; text: string}[]>;
  brickyardTestWritable: any;
  brickyardTestRefuse: boolean;
  brickyardTestShift: number;
  brickyardTestLongest: number;
  brickyardTestSince: number;
  brickyardTestDrop: any[];
  showDirectoryPicker: any;
  frames_: number;
  storageTimes: {posted: [number, string[]][]; changed: Record<string, number>};
  draftWrites: [number, number][];
}
interface FileSystemDirectoryHandle {
  queryPermission: any;
  requestPermission: any;
}
declare var fflate: any;
