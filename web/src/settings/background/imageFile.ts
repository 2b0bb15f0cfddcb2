// From a chosen picture file to the image stored as the custom background: checked, read, decoded
// and, when larger than the screen it is shown on, scaled down and re-encoded as JPEG so that the
// local-storage value stays small.

export const MAX_UPLOAD_BYTES = 3 * 1024 * 1024;
const MAX_WIDTH = 1920;
const MAX_HEIGHT = 1080;
const JPEG_QUALITY = 0.85;

/** The error text for a file that cannot be a background, or null for one that can. */
export function refuseImageFile(file: { type: string; size: number }): string | null {
  if (!file.type.startsWith('image/')) return '请上传图片文件';
  if (file.size > MAX_UPLOAD_BYTES) return '图片大小不能超过3MB';
  return null;
}

export function readAsDataUrl(file: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () =>
      typeof reader.result === 'string' ? resolve(reader.result) : reject(new Error('the file was not read as text'));
    reader.onerror = () => reject(reader.error ?? new Error('the file could not be read'));
    reader.readAsDataURL(file);
  });
}

/** The picture at `url`, once the engine has decoded it. */
export function loadImage(url: string): Promise<HTMLImageElement> {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => resolve(image);
    image.onerror = () => reject(new Error(`the picture could not be loaded: ${url.slice(0, 64)}`));
    image.src = url;
  });
}

export interface Size {
  width: number;
  height: number;
}

/** The size a picture is drawn at: its own when it fits 1920 × 1080, else scaled to fit. */
export function scaledSize({ width, height }: Size): Size {
  let w = width;
  let h = height;
  if (w > MAX_WIDTH) {
    h *= MAX_WIDTH / w;
    w = MAX_WIDTH;
  }
  if (h > MAX_HEIGHT) {
    w *= MAX_HEIGHT / h;
    h = MAX_HEIGHT;
  }
  return { width: w, height: h };
}

export function fitsScreen({ width, height }: Size): boolean {
  return width <= MAX_WIDTH && height <= MAX_HEIGHT;
}

/** The picture drawn at its scaled size on a surface of the integer size, as a JPEG data URL. */
export function compressImage(image: HTMLImageElement): string {
  const size = scaledSize({ width: image.naturalWidth, height: image.naturalHeight });
  const canvas = document.createElement('canvas');
  canvas.width = Math.trunc(size.width);
  canvas.height = Math.trunc(size.height);
  const context = canvas.getContext('2d');
  if (!context) throw new Error('no drawing surface');
  context.drawImage(image, 0, 0, size.width, size.height);
  const jpeg = canvas.toDataURL('image/jpeg', JPEG_QUALITY);
  // An engine that cannot encode the surface answers with an empty address.
  if (!jpeg.startsWith('data:image/jpeg')) throw new Error('the surface could not be encoded as JPEG');
  return jpeg;
}

/**
 * The image to store for a decoded upload: the file's own data URL when it fits the screen,
 * else the scaled JPEG; when scaling fails, the file's own data URL after all.
 */
export function imageToStore(image: HTMLImageElement, dataUrl: string): string {
  if (fitsScreen({ width: image.naturalWidth, height: image.naturalHeight })) return dataUrl;
  try {
    return compressImage(image);
  } catch (error) {
    console.warn('Image compression failed:', error);
    return dataUrl;
  }
}
