import { memo, useCallback, useEffect, useRef, useState, type ChangeEvent } from 'react';
import { previewBackgroundOpacity } from '../background/previewOpacity';
import { SliderLabels, SliderTrack } from './BackgroundSection.styles';

interface OpacitySliderProps {
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (value: number) => void;
  theme: string;
}

// A move is committed once the slider has rested this long (keyboard changes end this way);
// a release commits at once and holds the slider's own position a little longer, until the
// committed value has come back as `value`.
const SETTLE_MS = 100;
const RELEASE_HOLD_MS = 50;
// Closer than this, the given value and the slider's own position are the same.
const SAME = 0.01;

const percent = (opacity: number) => `${Math.round(opacity * 100)}%`;

/**
 * The background opacity slider. While it moves it renders only itself: the preview reaches the
 * background through the style variable and the percent text directly, once per frame, and the
 * page hears of the value only when the slider settles.
 */
function Slider({ value, min, max, step, onChange, theme }: OpacitySliderProps) {
  const [position, setPosition] = useState(value);
  const positionRef = useRef(value);
  const dragging = useRef(false);
  const settleTimer = useRef<number | undefined>(undefined);
  const releaseTimer = useRef<number | undefined>(undefined);
  const frame = useRef<number | undefined>(undefined);
  const wrapper = useRef<HTMLDivElement>(null);
  const latest = useRef({ value, onChange });
  latest.current = { value, onChange };

  const show = useCallback((opacity: number) => {
    if (frame.current !== undefined) cancelAnimationFrame(frame.current);
    frame.current = requestAnimationFrame(() => {
      frame.current = undefined;
      previewBackgroundOpacity(opacity);
      const label = wrapper.current?.querySelector('.slider-percent');
      // Written into the text node the page drew, so that its next render still finds it.
      if (label?.firstChild instanceof Text) label.firstChild.data = percent(opacity);
      else if (label) label.textContent = percent(opacity);
    });
  }, []);

  const moveTo = useCallback((opacity: number) => {
    positionRef.current = opacity;
    setPosition(opacity);
  }, []);

  const handleMove = (event: ChangeEvent<HTMLInputElement>) => {
    const opacity = parseFloat(event.target.value);
    moveTo(opacity);
    show(opacity);
    window.clearTimeout(settleTimer.current);
    dragging.current = true;
    settleTimer.current = window.setTimeout(() => {
      settleTimer.current = undefined;
      latest.current.onChange(opacity);
      dragging.current = false;
    }, SETTLE_MS);
  };

  const handleRelease = () => {
    window.clearTimeout(settleTimer.current);
    settleTimer.current = undefined;
    dragging.current = true;
    latest.current.onChange(positionRef.current);
    window.clearTimeout(releaseTimer.current);
    releaseTimer.current = window.setTimeout(() => {
      dragging.current = false;
    }, RELEASE_HOLD_MS);
  };

  // The slider follows the committed value, except while the user holds it.
  useEffect(() => {
    if (dragging.current || Math.abs(value - position) <= SAME) return;
    moveTo(value);
    show(value);
  }, [value, position, moveTo, show]);

  useEffect(
    () => () => {
      window.clearTimeout(releaseTimer.current);
      if (frame.current !== undefined) cancelAnimationFrame(frame.current);
      // A move that never settled is dropped: the background shows the committed value again.
      if (settleTimer.current !== undefined) {
        window.clearTimeout(settleTimer.current);
        previewBackgroundOpacity(latest.current.value);
      }
    },
    [],
  );

  return (
    <div className="fast-slider" ref={wrapper}>
      <SliderLabels $theme={theme}>
        <span>透明</span>
        <span className="slider-percent">{percent(position)}</span>
        <span>不透明</span>
      </SliderLabels>
      <SliderTrack
        $theme={theme}
        type="range"
        min={min}
        max={max}
        step={step}
        value={position}
        onChange={handleMove}
        onMouseUp={handleRelease}
        onTouchEnd={handleRelease}
        data-testid="opacity-slider"
      />
    </div>
  );
}

export const OpacitySlider = memo(Slider);
