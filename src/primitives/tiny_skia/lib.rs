//! The calls the lab's tiny-skia entries make, with C linkage: a canvas of its own, the stroke
//! to draw with, and paths stroked on it. A path is reused from line to line, as a program that
//! draws many keeps its builder.
use std::ptr::null_mut;
use std::slice;
use tiny_skia::{LineCap, LineJoin, Paint, Path, PathBuilder, Pixmap, Stroke, StrokeDash, Transform};

#[repr(C)]
pub struct Point {
    x: f32,
    y: f32,
}

pub struct Canvas {
    pixmap: Pixmap,
    paint: Paint<'static>,
    stroke: Stroke,
    builder: PathBuilder,
}

#[no_mangle]
pub extern "C" fn zembrat_tiny_skia_new(width: u32, height: u32) -> *mut Canvas {
    let pixmap = match Pixmap::new(width, height) {
        Some(pixmap) => pixmap,
        None => return null_mut(),
    };
    let mut paint = Paint::default();
    paint.set_color_rgba8(0, 0, 0, 255);
    let canvas = Canvas { pixmap, paint, stroke: Stroke::default(), builder: PathBuilder::new() };
    Box::into_raw(Box::new(canvas))
}

/// # Safety
/// `canvas` comes from `zembrat_tiny_skia_new` and is not used after.
#[no_mangle]
pub unsafe extern "C" fn zembrat_tiny_skia_free(canvas: *mut Canvas) {
    if !canvas.is_null() {
        drop(Box::from_raw(canvas));
    }
}

/// Width 0 is the hairline. `cap`: 0 butt, 1 square, 2 round; `join`: 0 miter, 1 round, 2 bevel.
/// No dashes when `dash_count` is 0.
/// False where tiny-skia takes no such dash pattern.
///
/// # Safety
/// `canvas` is live; `dashes` holds `dash_count` values.
#[no_mangle]
pub unsafe extern "C" fn zembrat_tiny_skia_set_stroke(
    canvas: *mut Canvas,
    width: f32,
    cap: u32,
    join: u32,
    dashes: *const f32,
    dash_count: usize,
    antialiased: bool,
) -> bool {
    let canvas = &mut *canvas;
    let dash = match dash_count {
        0 => None,
        _ => match StrokeDash::new(slice::from_raw_parts(dashes, dash_count).to_vec(), 0.0) {
            Some(dash) => Some(dash),
            None => return false,
        },
    };
    let line_cap = [LineCap::Butt, LineCap::Square, LineCap::Round][cap.min(2) as usize];
    let line_join = [LineJoin::Miter, LineJoin::Round, LineJoin::Bevel][join.min(2) as usize];
    canvas.stroke = Stroke { width, line_cap, line_join, dash, ..Stroke::default() };
    canvas.paint.anti_alias = antialiased;
    true
}

/// Strokes the path through the points.
///
/// # Safety
/// `canvas` is live; `points` holds `point_count` points, at least one.
#[no_mangle]
pub unsafe extern "C" fn zembrat_tiny_skia_stroke(
    canvas: *mut Canvas,
    points: *const Point,
    point_count: usize,
) {
    let canvas = &mut *canvas;
    let points = slice::from_raw_parts(points, point_count);
    let mut builder = std::mem::take(&mut canvas.builder);
    builder.move_to(points[0].x, points[0].y);
    for point in &points[1..] {
        builder.line_to(point.x, point.y);
    }
    // A path of one point is no path: nothing is drawn, as with a zero-length stroke.
    if let Some(path) = builder.finish() {
        canvas.pixmap.stroke_path(&path, &canvas.paint, &canvas.stroke, Transform::identity(), None);
        canvas.builder = Path::clear(path);
    }
}

/// # Safety
/// `canvas` is live.
#[no_mangle]
pub unsafe extern "C" fn zembrat_tiny_skia_clear(canvas: *mut Canvas) {
    (*canvas).pixmap.fill(tiny_skia::Color::WHITE);
}

/// The pixels, row by row, four bytes a pixel (red, green, blue, alpha, premultiplied).
///
/// # Safety
/// `canvas` is live; the pixels are valid until it is next drawn on or freed.
#[no_mangle]
pub unsafe extern "C" fn zembrat_tiny_skia_pixels(canvas: *const Canvas) -> *const u8 {
    (*canvas).pixmap.data().as_ptr()
}
